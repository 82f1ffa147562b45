#!/usr/bin/env python3
"""The dead-function check: every function of the project (namespace tq) that
the program carries is one the program itself uses, so src holds only shipped
code and nothing that only the tests or the tools call.

Usage: scripts/check-dead-functions.py PROGRAM

PROGRAM is the built or installed program, unstripped, a position-independent
executable with its debug information (the RelWithDebInfo build). A function
counts as used when anything in the program refers to it: a call, a jump or
an address taken in its code (objdump), a pointer in its data (the relative
relocations of a PIE: the command table, vtables), or a copy inlined into
another function (the debug information's inlined subroutines). Parts that
the compiler split off a function ("[clone .cold]") count with it. The check
is one step deep: a function called only by a dead one counts as used until
its caller goes.
"""
import re
import subprocess
import sys

# Functions known to be dead, each to leave src (or be used) in its own
# change; an entry that is no longer dead fails the check, so the list only
# shrinks.
KNOWN_DEAD = {
    # Only the headless driver calls it.
    "tq::append_large_text(std::string&, std::string_view)",
    # Parts of a value type's full set of members that only tests use.
    "tq::BigInteger::BigInteger(unsigned long)",
    "tq::BigInteger::operator=(tq::BigInteger const&)",
    # The fault plan only tests arm; the program calls check_file_operation.
    "tq::InjectedFileFaults::InjectedFileFaults(unsigned long, tq::InjectedFileFaults::Then)",
    "tq::InjectedFileFaults::~InjectedFileFaults()",
}

# The standard library's long spellings, shortened so that names read as
# the sources write them.
SHORT_SPELLINGS = [
    ("std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"),
    ("std::basic_string_view<char, std::char_traits<char> >", "std::string_view"),
    ("std::filesystem::__cxx11::path", "std::filesystem::path"),
    ("[abi:cxx11]", ""),
]


def output_of(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def readable(names):
    demangled = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True,
                               check=True).stdout.splitlines()
    for long, short in SHORT_SPELLINGS:
        demangled = [name.replace(long, short) for name in demangled]
    return demangled


def functions_by_address(program):
    functions = {}
    for line in output_of("nm", "--defined-only", program).splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "TtWw":
            functions.setdefault(int(fields[0], 16), []).append(fields[2])
    return functions


def referenced_addresses(program):
    """Targets of calls, jumps and addresses in the code, and the pointers of
    the data: a PIE holds each as a relative relocation."""
    addresses = set()
    function_start = None
    for line in output_of("objdump", "-d", "--no-show-raw-insn", program).splitlines():
        start = re.match(r"^([0-9a-f]+) <.*>:$", line)
        if start:
            function_start = int(start.group(1), 16)
            continue
        for target in re.findall(r"\b([0-9a-f]+) <", line):
            if int(target, 16) != function_start:
                addresses.add(int(target, 16))
    for line in output_of("readelf", "--relocs", "--wide", program).splitlines():
        fields = line.split()
        if len(fields) >= 4 and fields[2] == "R_X86_64_RELATIVE":
            addresses.add(int(fields[3], 16))
    return addresses


def unified(symbol):
    """Debug information names a constructor or destructor once (C4, D4)
    where the symbol table has its variants (C1, C2, D0, D1, D2)."""
    return re.sub(r"([CD])[0-2]E", r"\g<1>4E", symbol)


# The line that starts an entry of the debug information: its depth, its
# offset and its tag.
ENTRY_START = re.compile(r"\s*<\d+><([0-9a-f]+)>: Abbrev Number: \d+ \((\w+)\)")


def inlined_functions(program):
    """The linkage names of every function inlined somewhere: each inlined
    subroutine's abstract origin, followed through the definitions to the
    declaration that carries the name."""
    dump = subprocess.Popen(["readelf", "--debug-dump=info", program], stdout=subprocess.PIPE, text=True,
                            stderr=subprocess.DEVNULL)
    # An entry points to the one it completes by its abstract origin (an
    # inlined copy) or by DWARF's attribute for an out-of-line definition of
    # a declaration, DW_AT_spec...: both lead towards the linkage name.
    kept = subprocess.Popen(["grep", "-E", r"DW_TAG_|DW_AT_(abstract_origin|spec[a-z]*|linkage_name)"],
                            stdin=dump.stdout, stdout=subprocess.PIPE, text=True)
    origin, linkage_name, inlined = {}, {}, []
    entry = None
    for line in kept.stdout:
        entry_start = ENTRY_START.match(line)
        if entry_start:
            entry = int(entry_start.group(1), 16)
            if entry_start.group(2) == "DW_TAG_inlined_subroutine":
                inlined.append(entry)
        elif "DW_AT_linkage_name" in line:
            linkage_name[entry] = line.rsplit(None, 1)[-1]
        elif "DW_AT_abstract_origin" in line or "DW_AT_spec" in line:
            origin[entry] = int(line[line.index("<0x") + 3:line.rindex(">")], 16)
    if kept.wait() != 0 or dump.wait() != 0:
        sys.exit("dead-function check: cannot read the debug information")
    names = set()
    for entry in inlined:
        step = origin.get(entry)
        while step is not None and step not in linkage_name:
            step = origin.get(step)
        if step is not None:
            names.add(linkage_name[step])
    return names


def dead_functions(program):
    functions = functions_by_address(program)
    referenced = referenced_addresses(program)
    unreferenced = {address: names for address, names in functions.items() if address not in referenced}
    inlined = inlined_functions(program)
    dead = [
        names[0] for names in unreferenced.values() if not any(unified(name) in inlined for name in names)
    ]
    return {name for name in readable(dead) if name.startswith("tq::") and "[clone" not in name}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check-dead-functions.py PROGRAM")
    program = sys.argv[1]
    header = output_of("readelf", "--file-header", "--section-headers", "--wide", program)
    if "DYN (" not in header or ".debug_info" not in header or ".symtab" not in header:
        sys.exit(f"dead-function check: {program} is not an unstripped PIE with debug information")
    dead = dead_functions(program)
    failed = False
    for name in sorted(dead - KNOWN_DEAD):
        print(f"dead-function check: nothing in the program calls {name}", file=sys.stderr)
        failed = True
    for name in sorted(KNOWN_DEAD - dead):
        print(f"dead-function check: {name} is no longer dead; take it off the known list", file=sys.stderr)
        failed = True
    if failed:
        sys.exit(1)
    print(f"dead-function check: every project function in the program is used ({len(dead)} known exceptions)")


if __name__ == "__main__":
    main()

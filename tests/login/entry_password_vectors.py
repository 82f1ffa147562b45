#!/usr/bin/env python3
"""Known answers for the entry-password tests, worked out apart from the C++ code.

Prints the C++ rows that tests/login/entry_passwords_test.cpp holds. Only the
standard library is used: hashlib for SHA-512, Python's own UTF-16 codec for
the unit arithmetic (its strict decoder refuses a lone surrogate).

    python3 tests/login/entry_password_vectors.py
"""

import hashlib

# The test secret is an escaped-text generator secret: plain letters, a
# two-byte and a three-byte character, and a surrogate written as "\uD83D".
SECRET = "s\u00e9cret\\uD83D\u4e2d"
SALT = "a1b2c3d4e5f60718293a4b5c6d7e8f90"
# A salt whose latin-1 text starts with a two-byte character (checked below).
SALT_WIDE = "salt-0"


def entry_key(salt, secret):
    return hashlib.sha512((secret + salt).encode("utf-8")).hexdigest()


def units(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(data[i : i + 2], "little") for i in range(0, len(data), 2)]


def from_units(values):
    data = b"".join(v.to_bytes(2, "little") for v in values)
    return data.decode("utf-16-le")  # strict: a lone surrogate raises


def xor_texts(a, b):
    ua, ub = units(a), units(b)
    n = min(len(ua), len(ub))
    return from_units([ua[i] ^ ub[i] for i in range(n)])


def latin1_utf8(key):
    return bytes.fromhex(key).decode("latin-1").encode("utf-8")


def generated(key, complexity, length):
    if complexity == "3":
        text = latin1_utf8(key)
        end = min(length, len(text))  # past the end: the whole text
        if end < len(text) and 0x80 <= text[end] <= 0xBF:
            end += 1
        return text[:end].decode("utf-8")
    assert length <= 128
    if complexity == "2":
        key = hashlib.sha512((key + key).encode("utf-8")).hexdigest()
    return key[:length]


def entry_password(salt, secret, complexity, length, passed):
    password = generated(entry_key(salt, secret), complexity, length)
    return password if passed == "0" else xor_texts(password, passed)


def mask(salt, secret, text):
    return xor_texts(text, entry_key(salt, secret))


def cpp(text):
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in "\"\\?" or not 0x20 <= byte < 0x7F:
            out.append("\\%03o" % byte)
        else:
            out.append(ch)
    # A literal holding U+0000 needs the std::string suffix to keep its length.
    return '"' + "".join(out) + '"' + ("s" if "\0" in text else "")


def boundary_lengths(key):
    """A length that falls inside a two-byte character and one that does not."""
    text = latin1_utf8(key)
    inside = next(i for i in range(1, len(text)) if 0x80 <= text[i] <= 0xBF)
    between = next(i for i in range(1, len(text)) if not 0x80 <= text[i] <= 0xBF and i > inside)
    return inside, between, len(text)


def main():
    key = entry_key(SALT, SECRET)
    key_wide = entry_key(SALT_WIDE, SECRET)
    assert latin1_utf8(key_wide)[0] >= 0xC2, "SALT_WIDE must start with a two-byte character"
    print("// K(SALT, SECRET)      =", key)
    print("// K(SALT, \"\")          =", entry_key(SALT, ""))
    print("// K(SALT_WIDE, SECRET) =", key_wide)
    print("// K(SALT, SECRET) doubled and digested =",
          hashlib.sha512((key + key).encode("utf-8")).hexdigest())
    inside, between, total = boundary_lengths(key)
    print("// complexity 3 of K(SALT, SECRET): %d UTF-8 bytes; %d falls inside a character, %d between"
          % (total, inside, between))
    print("// complexity 3 of K(SALT_WIDE, SECRET): %d UTF-8 bytes" % len(latin1_utf8(key_wide)))

    typed = "p\u00e4ss\U0001F600w\u4e2dd"
    masked = mask(SALT, SECRET, typed)
    marker_typed = chr(ord("0") ^ ord(key_wide[0]))
    assert mask(SALT_WIDE, SECRET, marker_typed) == "0"

    print("\n// entry_password rows: salt, secret, complexity, length, pass, expected")
    rows = [
        (SALT, SECRET, "1", "16", "0"),
        (SALT, SECRET, "2", "16", "0"),
        (SALT, SECRET, "9", "16", "0"),
        (SALT, SECRET, "11", "16", "0"),
        (SALT, SECRET, "", "16", "0"),
        (SALT, SECRET, "1", "0", "0"),
        (SALT, SECRET, "1", "128", "0"),
        (SALT, SECRET, "2", "128", "0"),
        (SALT, SECRET, "1", "+16", "0"),
        (SALT, SECRET, "1", "0016", "0"),
        (SALT, "", "1", "16", "0"),
        (SALT, SECRET, "3", "0", "0"),
        (SALT, SECRET, "3", "16", "0"),
        (SALT, SECRET, "3", str(inside), "0"),
        (SALT, SECRET, "3", str(between), "0"),
        (SALT, SECRET, "3", str(total), "0"),
        (SALT, SECRET, "3", str(total + 1), "0"),
        (SALT, SECRET, "3", "4294967295", "0"),
        (SALT_WIDE, SECRET, "3", "1", "0"),
        (SALT_WIDE, SECRET, "3", "2", "0"),
        (SALT, SECRET, "1", "128", masked),
        (SALT, SECRET, "1", "16", masked),
        (SALT, SECRET, "1", "3", masked),
        (SALT, SECRET, "2", "128", masked),
        (SALT, SECRET, "3", "64", masked),
        (SALT, SECRET, "1", "3", "0\u0001"),
        (SALT_WIDE, SECRET, "1", "16", mask(SALT_WIDE, SECRET, marker_typed)),
    ]
    for salt, secret, complexity, length, passed in rows:
        expected = entry_password(salt, secret, complexity, int(length), passed)
        print("{%s, %s, %s, %s, %s, %s}," % tuple(cpp(v) for v in (salt, secret, complexity, length, passed, expected)))

    print("\n// gen_mask rows: salt, secret, typed text, expected")
    for salt, secret, text in [
        (SALT, SECRET, ""),
        (SALT, SECRET, typed),
        (SALT_WIDE, SECRET, marker_typed),
        (SALT, "", "plain"),
        (SALT, SECRET, "\u00ff\u0100\u07ff\u0800\uffff"),
    ]:
        print("{%s, %s, %s, %s}," % tuple(cpp(v) for v in (salt, secret, text, mask(salt, secret, text))))

    long_text = "".join(chr(0x41 + i % 26) for i in range(199)) + "\u00e9"
    print("\n// 200 units masked: the first 128 survive")
    print("// mask of %s..." % long_text[:10], cpp(mask(SALT, SECRET, long_text)))


if __name__ == "__main__":
    main()

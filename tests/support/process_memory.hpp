#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tq::testing {

// A byte string to look for, and the name a finding reports it by.
struct MemoryNeedle {
    std::string name;
    std::string bytes;
};

// One copy of a needle: where it begins, and the mapping that holds it.
struct MemoryFinding {
    std::string needle;
    std::string mapping;
    std::uint64_t address = 0;
    friend bool operator==(const MemoryFinding&, const MemoryFinding&) = default;
    friend std::ostream& operator<<(std::ostream& out, const MemoryFinding& finding) {
        return out << finding.needle << " at 0x" << std::hex << finding.address << std::dec << " in "
                   << (finding.mapping.empty() ? "anonymous memory" : finding.mapping);
    }
};

// Every copy of the needles in the memory of a process this one may read
// (its own child that has not made itself undumpable): each readable mapping
// of /proc/<pid>/maps, read through /proc/<pid>/mem. Empty when there is no
// copy anywhere.
[[nodiscard]] std::vector<MemoryFinding> find_in_process_memory(pid_t pid, const std::vector<MemoryNeedle>& needles);

}  // namespace tq::testing

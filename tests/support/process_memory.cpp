#include "support/process_memory.hpp"

#include "core/file_descriptor.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tq::testing {
namespace {

struct Mapping {
    std::uint64_t begin;
    std::uint64_t end;
    std::string name;
};

std::vector<Mapping> readable_mappings(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    if (!maps) throw std::runtime_error("cannot read the maps of " + std::to_string(pid));
    std::vector<Mapping> found;
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, name;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        if (permissions.empty() || permissions[0] != 'r') continue;
        const std::size_t dash = range.find('-');
        found.push_back(
            {std::stoull(range.substr(0, dash), nullptr, 16), std::stoull(range.substr(dash + 1), nullptr, 16), name});
    }
    return found;
}

// The address sanitizer's shadow memory holds poison marks, never data; in
// a sanitized build it is terabytes of reserved room, so it is passed over.
bool is_sanitizer_shadow(const Mapping& mapping) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::uint64_t shadow_begin = 0x00007fff8000;
    constexpr std::uint64_t shadow_end = 0x10007fff8000;
    return mapping.begin >= shadow_begin && mapping.end <= shadow_end;
#else
    (void)mapping;
    return false;
#endif
}

// Memory the process itself fills: anonymous mappings, the heap and the
// stacks. Any other mapping may refuse a read in part (the kernel's own
// pages, a file mapped past its end), and only its readable part counts.
bool is_process_memory(const Mapping& mapping) {
    return mapping.name.empty() || mapping.name == "[heap]" || mapping.name.starts_with("[stack") ||
           mapping.name.starts_with("[anon");
}

class NeedleCounter {
public:
    explicit NeedleCounter(const std::vector<MemoryNeedle>& needles) : needles_(needles) {
        for (const MemoryNeedle& needle : needles) {
            if (needle.bytes.empty()) throw std::invalid_argument("empty needle " + needle.name);
            longest_ = std::max(longest_, needle.bytes.size());
        }
    }

    // Counts in one mapping, read a block at a time; a match is counted in
    // the block where it ends, the bytes before it carried over.
    void count(int memory, const Mapping& mapping) {
        constexpr std::size_t block_bytes = std::size_t{4} << 20;
        std::string buffer;
        for (std::uint64_t at = mapping.begin; at < mapping.end;) {
            const std::size_t carried = buffer.size();
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(block_bytes, mapping.end - at));
            buffer.resize(carried + wanted);
            const ssize_t got = ::pread(memory, buffer.data() + carried, wanted, static_cast<off_t>(at));
            if (got <= 0) {
                if (!is_process_memory(mapping)) return;
                throw std::runtime_error("cannot read " + mapping.name + ": " + std::strerror(errno));
            }
            buffer.resize(carried + static_cast<std::size_t>(got));
            at += static_cast<std::uint64_t>(got);
            find_ending_after(buffer, carried, mapping, at - buffer.size());
            const std::size_t keep = std::min(buffer.size(), longest_ - 1);
            buffer.erase(0, buffer.size() - keep);
        }
    }

    [[nodiscard]] const std::vector<MemoryFinding>& found() const { return found_; }

private:
    // The buffer begins at `address`; its first `carried` bytes were
    // searched with the block before.
    void find_ending_after(const std::string& buffer, std::size_t carried, const Mapping& mapping,
                           std::uint64_t address) {
        for (const MemoryNeedle& needle : needles_) {
            const char* begin = buffer.data();
            const char* end = begin + buffer.size();
            for (const char* at = begin;; ++at) {
                at = static_cast<const char*>(
                    ::memmem(at, static_cast<std::size_t>(end - at), needle.bytes.data(), needle.bytes.size()));
                if (at == nullptr) break;
                const auto offset = static_cast<std::size_t>(at - begin);
                if (offset + needle.bytes.size() > carried)
                    found_.push_back({needle.name, mapping.name, address + offset});
            }
        }
    }

    const std::vector<MemoryNeedle>& needles_;
    std::size_t longest_ = 1;
    std::vector<MemoryFinding> found_;
};

}  // namespace

std::vector<MemoryFinding> find_in_process_memory(pid_t pid, const std::vector<MemoryNeedle>& needles) {
    const FileDescriptor memory(::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC));
    if (memory.get() < 0) throw std::runtime_error("cannot open the memory of " + std::to_string(pid));
    NeedleCounter counter(needles);
    for (const Mapping& mapping : readable_mappings(pid))
        if (!is_sanitizer_shadow(mapping)) counter.count(memory.get(), mapping);
    return counter.found();
}

}  // namespace tq::testing

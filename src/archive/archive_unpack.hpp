#pragma once

#include "archive/gzip_stream_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tq {

// Bounds that stop an archive bomb long before it fills the disk. A real
// settings folder holds a few files of kilobytes to some megabytes (the
// picture bank is the largest), so these lie far above it.
struct UnpackLimits {
    std::uint64_t largest_file = std::uint64_t{256} << 20;  // 256 MiB
    std::uint64_t total_bytes = std::uint64_t{1} << 30;     // 1 GiB
    std::size_t most_entries = 10'000;                      // of any kind, skipped ones included
    // Of a name below the folder: deeper trees could not be reached by path
    // any more (the system's path limit is 4096 bytes), nor removed.
    std::size_t longest_name = 1024;
    // Of the whole inflated tar, headers, padding and anything after its
    // end included: room for the files above and their headers, so that no
    // stream keeps the reader inflating for long.
    std::uint64_t tar_bytes = (std::uint64_t{1} << 30) + (std::uint64_t{64} << 20);
};

// Unpacks a gzip-compressed tar archive into folder, which must exist.
// Only regular files and folders are unpacked, each strictly inside
// folder: a name with a parent step is skipped and a leading root dropped;
// symbolic and hard links, devices, FIFOs and sockets are skipped. Files
// get mode 0600 (0400 when the archive's owner may not write) and the
// archive's modification time; no owner, set-user or set-group bit is
// taken over. A stream that is not gzip, a damaged archive, a name the
// system cannot hold, or an archive beyond the limits fails, and what was
// unpacked before stays. The call returns only when the whole gzip stream
// checks out: its CRC-32 and length trailer match the content, and nothing
// follows it; a gzip stream that does not fails as a DamagedGzipStream,
// whatever its damage made of the tar inside. Everything unpacked is
// synced before the call returns.
void unpack_archive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                    const UnpackLimits& limits = {});

}  // namespace tq

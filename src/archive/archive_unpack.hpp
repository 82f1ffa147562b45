#pragma once

#include "archive/archive_limits.hpp"
#include "archive/gzip_stream_reader.hpp"

#include <filesystem>

namespace tq {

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
                    const ArchiveLimits& limits = {});

}  // namespace tq

#pragma once

#include "archive/archive_limits.hpp"
#include "core/working_directory.hpp"

#include <filesystem>

namespace tq {

// Writes the back-up archive of "./dat/settings" to target, with the working
// directory at the account folder: a gzip-compressed GNU tar whose entries
// sit at the archive root under their bare names, owner and group 0, mode
// 644 or 755 (444 or 555 when the owner may not write), links followed.
// The archive appears under its name only whole: any failure, also in the
// closing step, fails and leaves nothing behind. A folder beyond the limits
// is such a failure, so that every archive written here can be unpacked.
void write_backup_archive(const WorkingDirectory& working_directory, const std::filesystem::path& target,
                          const ArchiveLimits& limits = {});

}  // namespace tq

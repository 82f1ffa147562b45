#pragma once

#include <filesystem>

namespace tq {

// The two file attribute settings the drive key files use. Both are best
// effort: whatever goes wrong is ignored, and the file is left as it is.
// Only a regular file is changed: a link, a FIFO or a device in its place
// is left alone, unfollowed, without waiting.

// "Normal": the owner may write the file; on a FAT or exFAT volume its
// hidden, read-only and other FAT attributes are cleared as well.
void set_normal_attributes(const std::filesystem::path& path);

// "Hidden": the key files' names begin with a dot, which hides them here;
// on a FAT or exFAT volume the FAT hidden attribute (alone) is set too, so
// that the file stays hidden where the volume is used on another system.
void set_hidden_attributes(const std::filesystem::path& path);

}  // namespace tq

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tq {

// The whole content of a file; fails when it cannot be opened or read.
[[nodiscard]] std::string read_whole_file(const std::filesystem::path& path);

// Creates or truncates the file and writes the bytes.
void write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// Replaces a record so that a crash or a failed write never leaves it torn:
// a temporary file in the same folder is written and synced, then renamed
// over the old one, and the folder is synced. On failure the old file stays
// and the temporary file is removed.
void replace_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// The steps of replace_file_atomically, in order.
enum class ReplaceStep { create_temporary, write, sync, rename, sync_folder };

// Fault seam for tests: while one lives, replace_file_atomically on this
// thread fails just before the named step, as a write cut off there would.
class InterruptedReplace {
public:
    explicit InterruptedReplace(ReplaceStep step);
    InterruptedReplace(const InterruptedReplace&) = delete;
    InterruptedReplace& operator=(const InterruptedReplace&) = delete;
    ~InterruptedReplace();
};

// True only when nothing at all (file, folder, link) exists at the path.
[[nodiscard]] bool is_missing(const std::filesystem::path& path);

// Creates one folder; its parent must already exist.
void create_folder(const std::filesystem::path& path);

}  // namespace tq

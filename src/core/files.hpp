#pragma once

#include <filesystem>
#include <functional>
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

// The same for a file that a writer produces by its path (an archive
// writer opens it itself): write gets the path of a new empty temporary
// file (mode 0600) beside path; once it returns, the file is synced and
// renamed to path. On failure path is untouched and the temporary file is
// removed; a kill leaves it beside path, named path + "." + six characters.
void publish_file_atomically(const std::filesystem::path& path,
                             const std::function<void(const std::filesystem::path&)>& write);

// Makes the folder's own entries (names added, renamed or removed) durable.
void sync_folder(const std::filesystem::path& folder);

// True only when nothing at all (file, folder, link) exists at the path.
[[nodiscard]] bool is_missing(const std::filesystem::path& path);

// Creates one folder; its parent must already exist.
void create_folder(const std::filesystem::path& path);

}  // namespace tq

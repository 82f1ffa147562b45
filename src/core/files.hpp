#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// True only when nothing at all (file, folder, link) exists at the path.
[[nodiscard]] bool is_missing(const std::filesystem::path& path);

// Creates one folder; its parent must already exist.
void create_folder(const std::filesystem::path& path);

// Creates the one folder when nothing at all exists at the path; anything
// there, even a file, counts as present.
void create_folder_if_missing(const std::filesystem::path& path);

// Creates the file with the given bytes when nothing at all exists at the
// path; whatever exists there is left exactly as it is. The file appears
// whole or not at all.
void create_file_if_missing(const std::filesystem::path& path, std::string_view bytes);

// A file's whole content, to be answered to a page as text; fails when the
// file cannot be read or is not UTF-8.
[[nodiscard]] std::string read_text_file(const std::filesystem::path& path);

// The paths of every entry of a folder, in the order the file system lists
// them; fails when the folder cannot be listed.
[[nodiscard]] std::vector<std::filesystem::path> list_folder(const std::filesystem::path& folder);

}  // namespace tq

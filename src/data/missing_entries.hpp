#pragma once

#include <filesystem>
#include <string_view>

namespace tq {

// Creates the one folder when nothing at all exists at the path; anything
// there, even a file, counts as present.
void create_folder_if_missing(const std::filesystem::path& path);

// Creates the file with the given bytes when nothing at all exists at the
// path; whatever exists there is left exactly as it is. The file appears
// whole or not at all.
void create_file_if_missing(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tq

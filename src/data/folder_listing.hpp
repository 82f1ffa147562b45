#pragma once

#include <filesystem>
#include <vector>

namespace tq {

// The paths of every entry of a folder, in the order the file system lists
// them; fails when the folder cannot be listed.
[[nodiscard]] std::vector<std::filesystem::path> list_folder(const std::filesystem::path& folder);

}  // namespace tq

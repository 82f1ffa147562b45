#pragma once

#include <filesystem>
#include <string>

namespace tq {

// A file's whole content, to be answered to a page as text; fails when the
// file cannot be read or is not UTF-8.
[[nodiscard]] std::string read_text_file(const std::filesystem::path& path);

}  // namespace tq

#pragma once

#include <filesystem>
#include <string_view>

namespace tq {

// Creates or truncates the file (private when new) and writes the bytes, in
// place and unsynced: for tests and benchmarks that lay out a folder. The
// program itself never writes a file this way; it replaces its files whole.
void write_whole_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tq

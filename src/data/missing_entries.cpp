/*
 * Creation guards: each checks is_missing first and otherwise leaves the path alone, so a repeated
 * call on the same path does nothing.
 */
#include "data/missing_entries.hpp"

#include "core/files.hpp"

namespace tq {

void create_folder_if_missing(const std::filesystem::path& path) {
    if (is_missing(path)) create_folder(path);
}

void create_file_if_missing(const std::filesystem::path& path, std::string_view bytes) {
    if (is_missing(path)) replace_file_atomically(path, bytes);
}

}  // namespace tq

/*
 * Reads a whole file and fails unless its content is valid UTF-8.
 */
#include "data/text_file.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/utf8_check.hpp"

namespace tq {

std::string read_text_file(const std::filesystem::path& path) {
    std::string text = read_whole_file(path);
    if (!is_utf8(text)) fail("not UTF-8: " + path.string());
    return text;
}

}  // namespace tq

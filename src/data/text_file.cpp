#include "data/text_file.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"

#include <unicode/utf8.h>

#include <cstdint>

namespace tq {

bool is_utf8(std::string_view bytes) {
    const auto length = static_cast<std::int32_t>(bytes.size());
    if (static_cast<std::size_t>(length) != bytes.size()) return false;
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 code_point = 0;
        U8_NEXT(bytes.data(), offset, length, code_point);
        if (code_point < 0) return false;
    }
    return true;
}

std::string read_text_file(const std::filesystem::path& path) {
    std::string text = read_whole_file(path);
    if (!is_utf8(text)) fail("not UTF-8: " + path.string());
    return text;
}

}  // namespace tq

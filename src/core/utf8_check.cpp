#include "core/utf8_check.hpp"

#include <unicode/utf8.h>

#include <cstdint>

namespace tq {

bool is_utf8(std::string_view bytes) {
    const auto length = static_cast<std::int32_t>(bytes.size());
    if (static_cast<std::size_t>(length) != bytes.size()) return false;
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 code_point = 0;
        // Yields a negative value for ill-formed input: overlong forms,
        // surrogates, values above U+10FFFF and cut-off sequences.
        U8_NEXT(bytes.data(), offset, length, code_point);
        if (code_point < 0) return false;
    }
    return true;
}

}  // namespace tq

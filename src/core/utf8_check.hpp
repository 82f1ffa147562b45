#pragma once

#include <string_view>

namespace tq {

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF, no cut-off sequence.
[[nodiscard]] bool is_utf8(std::string_view bytes);

}  // namespace tq

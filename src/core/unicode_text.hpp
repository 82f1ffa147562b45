#pragma once

#include <string>
#include <string_view>

namespace tq {

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF, no cut-off sequence.
[[nodiscard]] bool is_utf8(std::string_view bytes);

// The full Unicode lower-case mapping of a UTF-8 text, the same in every
// locale: the Kelvin sign becomes "k", "İ" becomes "i" with a combining dot.
[[nodiscard]] std::string lower_case(std::string_view text);

}  // namespace tq

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF, no cut-off sequence.
[[nodiscard]] bool is_utf8(std::string_view bytes);

// Writes a code point (no surrogate, at most U+10FFFF) as UTF-8, in one to
// four bytes; gives how many.
std::size_t write_utf8(char32_t code_point, char* out);
void append_utf8(std::string& text, char32_t code_point);

// The full Unicode lower-case mapping of a UTF-8 text, the same in every
// locale: the Kelvin sign becomes "k", "İ" becomes "i" with a combining dot.
[[nodiscard]] std::string lower_case(std::string_view text);
// The bytes read as UTF-8, each ill-formed sequence (as far as it reaches
// before a byte that cannot continue it) turned into U+FFFD.
[[nodiscard]] std::string with_replacement_characters(std::string_view bytes);

}  // namespace tq

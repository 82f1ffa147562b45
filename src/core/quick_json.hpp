#pragma once

#include <cstddef>
#include <string_view>

#include "core/json_rules.hpp"

namespace tq {

// Reads one JSON text. The library's lexer takes every character through
// several calls, and the records are mostly long hex and base64 texts, so
// this reader takes the structure, plain texts and small integers itself and
// hands the library single tokens only: escaped or non-ASCII texts and every
// other number. What it gives is the library's value to the kind: a
// non-negative integer is unsigned, a repeated key keeps its first place and
// its last value, a leading byte order mark is skipped. Where the library
// reads loosely it is strict: only white space may follow the value (the
// library stops at a NUL byte), and an integer beyond 64 bits, which the
// library would turn into a float with other digits, is refused. Anything
// else it refuses is no JSON, or nests deeper than deepest_json_nesting; a
// refusal ends the command.
[[nodiscard]] Json read_json_text(std::string_view text);

// The length of the text's leading run of bytes that a JSON string holds as
// they stand: printable ASCII other than the quote and the backslash.
[[nodiscard]] std::size_t plain_json_text_length(std::string_view text);

}  // namespace tq

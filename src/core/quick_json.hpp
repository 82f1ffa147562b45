#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/json_rules.hpp"

namespace tq {

// Reads a JSON text without the library's lexer, which takes every character
// through several calls: the records are mostly long hex and base64 texts.
// It takes only what it is sure to read as the library does (plain texts,
// small integers, the structure) and leaves the rest to the library, token
// by token: escaped or non-ASCII texts and every other number. Anything it
// does not take whole (a byte order mark, a syntax error, nesting deeper than
// deepest_json_nesting) gives nothing, and the library then reads the text.
// What it gives is the library's value to the kind: a non-negative integer
// is unsigned, a repeated key keeps its first place and its last value.
[[nodiscard]] std::optional<Json> quick_parse_json(std::string_view text);

// The length of the text's leading run of bytes that a JSON string holds as
// they stand: printable ASCII other than the quote and the backslash.
[[nodiscard]] std::size_t plain_json_text_length(std::string_view text);

}  // namespace tq

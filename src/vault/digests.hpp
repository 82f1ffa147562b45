#pragma once

#include <string>
#include <string_view>

namespace tq {

// The lowercase hex SHA-256 of the strings of a JSON array, fed one after
// another without separators. Anything but an array of strings fails.
[[nodiscard]] std::string sha256_hex(std::string_view hash_input);

// The same with SHA-512; an element may also be an array, whose elements
// are fed as their compact JSON texts ([1,null] feeds "1null").
[[nodiscard]] std::string sha512_hex(std::string_view hash_input);

// The lowercase hex digest of a text's bytes: what sha256_hex and sha512_hex
// give for the one-element list holding the text, without writing and
// reading JSON.
[[nodiscard]] std::string sha256_text_hex(std::string_view text);
[[nodiscard]] std::string sha512_text_hex(std::string_view text);

}  // namespace tq

#pragma once

#include <span>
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

// The first prefix.size() characters (at most 64) of sha256_text_hex,
// written into prefix as their ASCII bytes and held nowhere else: the AES
// key a key material gives.
void sha256_hex_prefix(std::string_view text, std::span<unsigned char> prefix);

// What sha512_hex gives for a list of lists of byte values ([[12,250],[7]]):
// the SHA-512 of the bytes' decimal texts, one after another, without the
// list's text written and read.
[[nodiscard]] std::string sha512_byte_lists_hex(std::span<const std::span<const unsigned char>> lists);

}  // namespace tq

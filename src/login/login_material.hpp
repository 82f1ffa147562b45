#pragma once

#include "core/big_integer.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// What a login derives its keys from: the entries (picked pictures, and the
// drive key when one is required) cut into pieces of piece_length
// characters, each piece's SHA-512 read as a number.
struct LoginMaterial {
    std::vector<BigInteger> full_chunk;  // every piece number, ascending
    BigInteger hash_one_origin;          // the XOR of every piece number
    std::uint32_t piece_length = 0;      // 10000 div the number of entries
};

// The SHA-512 of a piece's UTF-8 bytes read as a base-16 number.
[[nodiscard]] BigInteger piece_number(std::string_view piece);

// The material of these entries. It depends only on which entries there are
// and how often each occurs, not on their order. No entry, or more than
// 10000, fails.
[[nodiscard]] LoginMaterial build_login_material(const std::vector<std::string>& entries);

// Cuts a UTF-8 text into consecutive groups of n characters (Unicode scalar
// values, not bytes), the last group shorter; an empty text gives no group.
// n = 0 fails.
[[nodiscard]] std::vector<std::string> split_chars(std::string_view text, std::uint32_t n);

}  // namespace tq

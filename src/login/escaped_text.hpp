#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tq {

// Consecutive byte pairs as big-endian 16-bit units; a last unpaired byte
// is dropped.
[[nodiscard]] std::vector<std::uint16_t> chunk_heads_u16(std::span<const unsigned char> bytes);

// Each unit from 0xD800 to 0xDFFF, paired or not, as "\u" and four
// uppercase hex digits; every other unit as its own character in UTF-8
// (unit 0 included).
[[nodiscard]] std::string utf16_to_escaped_text(std::span<const std::uint16_t> units);

}  // namespace tq

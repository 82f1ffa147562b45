#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Two lowercase hex digits per byte, high four bits first. The text is
// written straight into its own room, so a key's hex is held nowhere else.
[[nodiscard]] std::string hex_lower(std::span<const std::byte> bytes);
[[nodiscard]] std::string hex_lower(std::span<const unsigned char> bytes);

// The same into room for twice the bytes' count.
void write_hex_lower(std::span<const unsigned char> bytes, char* text);

// Appends the hex text of the bytes, so that a long text is laid down once
// in the place it goes.
void append_hex_lower(std::string& text, std::span<const unsigned char> bytes);

// The bytes of a hex text, digits in either case; an odd length or any other
// character ends the command.
[[nodiscard]] std::vector<unsigned char> bytes_from_hex(std::string_view text);

// The same into a buffer of half the text's length, for a text read piece
// by piece.
void decode_hex(std::string_view text, unsigned char* bytes);

}  // namespace tq

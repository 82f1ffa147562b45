#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Two lowercase hex digits per byte, high four bits first.
[[nodiscard]] std::string hex_lower(std::span<const std::byte> bytes);
[[nodiscard]] std::string hex_lower(std::span<const unsigned char> bytes);

// The bytes of a hex text, digits in either case; an odd length or any other
// character ends the command.
[[nodiscard]] std::vector<unsigned char> bytes_from_hex(std::string_view text);

}  // namespace tq

#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace tq {

// Two lowercase hex digits per byte, high four bits first.
[[nodiscard]] std::string hex_lower(std::span<const std::byte> bytes);
[[nodiscard]] std::string hex_lower(std::span<const unsigned char> bytes);

}  // namespace tq

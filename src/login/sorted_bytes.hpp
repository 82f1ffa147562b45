#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tq {

// The bytes at the given positions (a position past the end takes the last
// byte), each 0 replaced by 1, in ascending order. No bytes at all fails.
[[nodiscard]] std::vector<unsigned char> sorted_bytes_at(std::span<const std::uint32_t> positions,
                                                         std::span<const unsigned char> bytes);

}  // namespace tq

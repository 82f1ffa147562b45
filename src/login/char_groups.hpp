#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Cuts a UTF-8 text into consecutive groups of n characters (Unicode scalar
// values, not bytes), the last group shorter; an empty text gives no group.
// n = 0 fails.
[[nodiscard]] std::vector<std::string> split_chars(std::string_view text, std::uint32_t n);

}  // namespace tq

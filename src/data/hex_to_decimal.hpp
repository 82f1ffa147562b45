#pragma once

#include <string>
#include <string_view>

namespace tq {

// Reads hex digits as one non-negative number and writes it in decimal: no
// sign, no leading zeros, "0" for zero. Text that is not hex digits fails.
[[nodiscard]] std::string hex_to_decimal(std::string_view hex);

}  // namespace tq

#pragma once

#include <string>
#include <string_view>

namespace tq {

// The full Unicode lower-case mapping of a UTF-8 text, the same in every
// locale: the Kelvin sign becomes "k", "İ" becomes "i" with a combining dot.
[[nodiscard]] std::string lower_case(std::string_view text);

}  // namespace tq

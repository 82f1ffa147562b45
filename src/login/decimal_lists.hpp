#pragma once

#include "core/big_integer.hpp"

#include <string>
#include <vector>

namespace tq {

// Each number's decimal text, in order.
[[nodiscard]] std::vector<std::string> bigints_to_decimal(const std::vector<BigInteger>& numbers);

// Each text read as a decimal text, in order; one that is not fails.
[[nodiscard]] std::vector<BigInteger> decimal_to_bigints(const std::vector<std::string>& texts);

}  // namespace tq

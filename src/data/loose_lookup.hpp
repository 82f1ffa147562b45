#pragma once

#include "core/json_rules.hpp"

#include <cstddef>
#include <string>

namespace tq {

// Look-ups that never fail: a value that is not an object (or array), or
// lacks the key (or index), gives null. Records copy such values as null.
[[nodiscard]] const Json& key_or_null(const Json& value, const std::string& key);
[[nodiscard]] const Json& element_or_null(const Json& value, std::size_t index);

}  // namespace tq

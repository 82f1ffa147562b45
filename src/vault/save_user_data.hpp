#pragma once

#include "core/storage.hpp"
#include "platform/context.hpp"

#include <string>

namespace tq {

// Stores the vault view's edited record under the keys of the current login
// and answers "success". Without a login (an empty key slot) it writes
// nothing and gives no answer: a vault sealed under empty keys would lock
// the user out of it for good.
[[nodiscard]] std::string save_user_data(const std::string& data, Storage& storage, Context& context);

}  // namespace tq

#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// The profile chooser's repair of the profile list, run from the base
// folder's index_root.
[[nodiscard]] std::string recover_profile(Context& context);

}  // namespace tq

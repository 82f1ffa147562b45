#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// The data-root loading screen: empties the four slots, steps from the start
// folder into the context's base folder, makes sure "index_root" and the
// site-icon bank exist and enters "index_root". Answers "set".
[[nodiscard]] std::string root_set(Storage& storage, Context& context);

// The profile-folder loading screen, from "index_root": makes sure "../dat",
// "../dat/accounts" and the profile list exist, and settles what an
// interrupted erase, account move or import left; a list it had to make
// settles no mark. Answers "set".
[[nodiscard]] std::string initial_startup_profile(Context& context);

// The account loading screen, from an account's "root": gives the account
// its defaults, backs its settings up once it has a login grid, and answers
// "old" (grid configured), "eps" (new grid pending) or "new" (no grid).
[[nodiscard]] std::string initial_startup(Context& context);

}  // namespace tq

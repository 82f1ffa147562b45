#pragma once

#include "core/json_rules.hpp"

#include <string>

namespace tq {

// The display name and picture a profile list gives an account.
struct ProfileLabel {
    std::string name;
    std::string image;
};

// Looks the id up in the profile list's "accounts": the last entry whose
// "id" is that text wins, and a "name" or "image" that is no text counts as
// the empty text. No entry, or no "accounts" array, gives both empty.
[[nodiscard]] ProfileLabel profile_label(const Json& profile_list, const std::string& id);

}  // namespace tq

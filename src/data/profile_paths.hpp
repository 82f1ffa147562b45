#pragma once

#include <string>

namespace tq {

// Paths of the profile chooser, relative to the base folder's index_root.
inline constexpr const char* profile_list_path = "../dat/index.json";
inline constexpr const char* accounts_path = "../dat/accounts/";

// An account's settings record; the id must be a plain name.
[[nodiscard]] std::string account_profile_path(const std::string& id);

}  // namespace tq

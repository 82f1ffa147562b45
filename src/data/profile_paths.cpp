/*
 * Builds an account's settings-record path once its id passes the plain-name check.
 */
#include "data/profile_paths.hpp"

#include "data/plain_name.hpp"

namespace tq {

std::string account_profile_path(const std::string& id) {
    require_plain_name(id);
    return accounts_path + id + "/dat/settings/profile.json";
}

}  // namespace tq

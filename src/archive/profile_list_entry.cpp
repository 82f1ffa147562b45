/*
 * Finds the profile list's "accounts" list and the place of an entry by its id, failing through
 * fail.
 */
#include "archive/profile_list_entry.hpp"

#include "core/failure.hpp"

namespace tq {

Json& account_entries(Json& profile_list) {
    if (!key_or_null(profile_list, "accounts").is_array()) fail("accounts is not a list");
    return profile_list["accounts"];
}

std::optional<std::size_t> first_account_entry(const Json& accounts, const std::string& id) {
    // The scan stops at the first match, so later entries with the same id are never looked at.
    for (std::size_t index = 0; index < accounts.size(); ++index)
        if (string_member(accounts[index], "id") == id) return index;
    return std::nullopt;
}

}  // namespace tq

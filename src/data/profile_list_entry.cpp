/*
 * Helpers over a profile list's "accounts" array: reach it for editing, find an account's first
 * index or any mention of it, or read it from disk when readable.
 */
#include "data/profile_list_entry.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"

#include <algorithm>

namespace tq {

Json& account_entries(Json& profile_list) {
    if (!key_or_null(profile_list, "accounts").is_array()) fail("accounts is not a list");
    // Returns a reference into the list, so erasing through it changes the caller's list.
    return profile_list["accounts"];
}

std::optional<std::size_t> first_account_entry(const Json& accounts, const std::string& id) {
    for (std::size_t index = 0; index < accounts.size(); ++index)
        if (string_member(accounts[index], "id") == id) return index;
    return std::nullopt;
}

bool names_account(const Json& accounts, const std::string& id) {
    return std::any_of(accounts.begin(), accounts.end(), [&](const Json& entry) { return entry_has_id(entry, id); });
}

std::optional<Json> listed_accounts(const std::filesystem::path& list_path) {
    try {
        Json accounts = key_or_null(read_json_text(read_record(list_path)), "accounts");
        if (accounts.is_array()) return accounts;
    } catch (const CommandFailure&) {
    }
    // Only CommandFailure is swallowed and gives no accounts; any other exception still
    // propagates.
    return std::nullopt;
}

}  // namespace tq

#pragma once

#include "core/json_text.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tq {

// The profile list's "accounts"; fails unless it is a list.
[[nodiscard]] Json& account_entries(Json& profile_list);

// The place of the first entry whose "id" is id. Every entry before it must
// have a text "id", else the command fails.
[[nodiscard]] std::optional<std::size_t> first_account_entry(const Json& accounts, const std::string& id);

// True when any entry has the text "id" id; entries of any other shape
// name nothing, and never fail.
[[nodiscard]] bool names_account(const Json& accounts, const std::string& id);

// The profile list's "accounts" as it stands on disk; nothing when the list
// cannot be read or holds no list "accounts".
[[nodiscard]] std::optional<Json> listed_accounts(const std::filesystem::path& list_path);

}  // namespace tq

#pragma once

#include "core/json_text.hpp"
#include "platform/context.hpp"

#include <string>
#include <string_view>

namespace tq {

// Seals the record's password fields and secure items under secure_key,
// encrypts the whole under vault_key and writes credentials.json, then the
// vault fields of profile.json ("iv", "tag", "len", "extensionVer" plus one).
// Every check, profile.json's included, comes before the first write, and
// both files are replaced together, so a refused or interrupted call leaves
// both as they were or both new. The members of profile_fields are set in
// the profile first, each in its place, within that same replacement: new
// masks must never land without the vault they open, nor the vault without
// them.
void write_vault(std::string_view vault_key, std::string_view secure_key, std::string_view record, Context& context,
                 const Json& profile_fields = Json::object());

struct VaultReading {
    bool opened;
    // The opened record as compact JSON, or "incorrect" when the vault's tag
    // did not match.
    std::string text;
};

// Decrypts credentials.json with the fields of profile.json and opens every
// sealed login and item. Changes no file.
[[nodiscard]] VaultReading read_vault(std::string_view vault_key, std::string_view secure_key, Context& context);

}  // namespace tq

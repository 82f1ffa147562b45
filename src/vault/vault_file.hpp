#pragma once

#include <string>
#include <string_view>

#include "platform/context.hpp"

namespace tq {

// Seals the record's password fields and secure items under secure_key,
// encrypts the whole under vault_key and writes credentials.json, then the
// vault fields of profile.json ("iv", "tag", "len", "extensionVer" plus one).
// Every check, profile.json's included, comes before the first write, and
// each file is replaced atomically, so a refused call leaves both files as
// they were.
void write_vault(std::string_view vault_key, std::string_view secure_key, std::string_view record, Context& context);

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

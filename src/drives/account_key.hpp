#pragma once

#include "core/json_text.hpp"
#include "drives/removable_drives.hpp"
#include "platform/context.hpp"

#include <optional>
#include <string>

namespace tq {

// An account's drive key is its key file entry {"id": account id, "key"}.
// While a change of login is open, a set-up puts the new key beside it as a
// pending entry {"id": account id + ".pending", "key"}: readers that look
// for the account's id pass over it, so the current grid keeps finding the
// key the vault is sealed under, while the replacement grid takes the new
// one. Committing the change makes the pending key the account's entry.

// The "id" of the account's pending entry.
[[nodiscard]] std::string pending_entry_id(const std::string& account_id);

// Leaves out of a key file's entries the current account's pending ones,
// the account's id taken anew from the working directory for each.
void remove_pending_entries(Json& entries, const WorkingDirectory& working_directory);

// True when the settings profile has a change of login open: its
// "set_new_pass" is true.
[[nodiscard]] bool login_change_open(const Json& settings_profile);

// True when the profile requires the drive key: only the integer 1 in
// "hardware_key" asks for it, not 1.0, "1" or true.
[[nodiscard]] bool requires_drive_key(const Json& profile);

// Which of the account's entries a lookup takes.
enum class KeyChoice {
    // The account's entry: while a change is open, the key the current grid
    // and the vault go with.
    current,
    // A pending entry on any listed drive before the account's entry: the
    // replacement grid's key, and, once a change is committed, the key the
    // new grid was made with on a drive whose key file was not yet rewritten.
    pending_first,
};

// The account's entry and the drive whose key file holds it.
struct FoundKey {
    ListedDrive drive;
    Json entry;
};

// The entry the choice asks for, from the listed drives in listing order and
// within a key file the first matching entry. Drives are read only until
// the answer is certain; a key file that is no key file fails.
[[nodiscard]] std::optional<FoundKey> find_account_key(KeyChoice choice, Context& context);

// Makes the pending key that find_account_key gives first the account's
// only entry on every listed drive holding a pending entry of the account.
// The drive it comes from is rewritten last, so that a lookup cut off at any
// step still finds that key.
void promote_pending_key(Context& context);

}  // namespace tq

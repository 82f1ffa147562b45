#pragma once

#include "core/json_text.hpp"
#include "platform/context.hpp"
#include "platform/random_source.hpp"

#include <array>
#include <string>

namespace tq {

// The display name and picture a profile list gives an account.
struct ProfileLabel {
    std::string name;
    std::string image;
};

// True when the entry's "id" is a string equal to the id.
[[nodiscard]] bool entry_has_id(const Json& entry, const std::string& id);

// Looks the id up in the profile list's "accounts": the last entry whose
// "id" is that text wins, and a "name" or "image" that is no text counts as
// the empty text. No entry, or no "accounts" array, gives both empty.
[[nodiscard]] ProfileLabel profile_label(const Json& profile_list, const std::string& id);

// One default file of an account's "dat/settings" folder.
struct DefaultRecord {
    const char* file_name;
    Json record;
};

// The four default files in the order they are written: profile.json,
// credentials.json, temp.json, imageBank.json. The profile's random values
// are drawn in the order "sa", "sat", "mask_one", "mask_two".
[[nodiscard]] std::array<DefaultRecord, 4> account_default_records(const std::string& id, const ProfileLabel& label,
                                                                   RandomSource& random);

// Whether a profile's vault is sealed: its "set" is false while
// credentials.json holds the plain record the defaults wrote and becomes true
// with the first login's encryption, in one paired replacement. Fails when
// "set" is no boolean, as the login does: the vault's state is unknown.
[[nodiscard]] bool vault_is_sealed(const Json& profile);

// A fresh "mask_one" or "mask_two": 129 random hex digits read as one
// number, written as its decimal text (no leading zeros, "0" for zero).
[[nodiscard]] std::string random_mask(RandomSource& random);

// The default 19-key profile record.
[[nodiscard]] Json default_profile_settings(const std::string& id, const ProfileLabel& label, RandomSource& random);

// Gives the account whose "root" is the working directory its folders
// "dat", "dat/settings", "dat/back_file" and its four default files, each
// only where nothing exists yet. Fresh random values are drawn on every run,
// also when every file exists. Needs the base folder's profile list.
void write_account_defaults(Context& context);

}  // namespace tq

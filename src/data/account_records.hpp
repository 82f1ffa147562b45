#pragma once

#include "archive/archive_limits.hpp"
#include "core/json_text.hpp"
#include "platform/context.hpp"
#include "platform/random_source.hpp"

#include <array>
#include <cstdint>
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

// The default 19-key profile record.
[[nodiscard]] Json default_profile_settings(const std::string& id, const ProfileLabel& label, RandomSource& random);

// A back-up refuses a settings folder whose profile.json an archive cannot
// hold, so a profile record beyond that would leave its profile with no
// back-up at all. Besides its name and picture a record's values take some
// 1.5 KB at their longest, the defaults' as well as those later writers put
// in place (the vault's fields, the masks, the grid size, the drive); the
// room kept for them is ample. A record a command builds from a name and a
// picture may take largest_profile_record bytes of compact text, so that
// the later values still fit; a profile list entry largest_profile_entry,
// so that the default record it gives a profile entered for the first time
// fits as well.
inline constexpr std::uint64_t profile_values_room = std::uint64_t{16} << 10;  // 16 KiB
inline constexpr std::uint64_t largest_profile_record = ArchiveLimits{}.largest_small_record - profile_values_room;
inline constexpr std::uint64_t largest_profile_entry = largest_profile_record - profile_values_room;

// Gives the account whose "root" is the working directory its folders
// "dat", "dat/settings", "dat/back_file" and its four default files, each
// only where nothing exists yet. Fresh random values are drawn on every run,
// also when every file exists. Needs the base folder's profile list. A
// profile record beyond largest_profile_record is refused before any file
// is written.
void write_account_defaults(Context& context);

}  // namespace tq

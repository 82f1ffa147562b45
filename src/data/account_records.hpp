#pragma once

#include "core/json_rules.hpp"
#include "data/profile_label.hpp"
#include "platform/random_source.hpp"

#include <array>
#include <string>

namespace tq {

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

}  // namespace tq

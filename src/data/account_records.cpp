/*
 * Builds an account's default records. The profile label comes from the profile list. The profile
 * settings record holds fresh random salts and masks. write_account_defaults gathers all four
 * records and creates each file that is missing, but first it refuses a new profile record too
 * large for a back-up.
 */
#include "data/account_records.hpp"

#include "core/account_paths.hpp"
#include "core/big_integer.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "platform/random_source.hpp"

#include <string>

namespace tq {
namespace {

std::string text_or_empty(const Json& entry, const char* key) {
    // A missing key or a value that is not text gives "".
    const Json& value = key_or_null(entry, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

constexpr std::uint32_t salt_hex_digits = 256;

}  // namespace

ProfileLabel profile_label(const Json& profile_list, const std::string& id) {
    ProfileLabel label;
    const Json& accounts = key_or_null(profile_list, "accounts");
    // A list without an "accounts" array gives an empty name and image.
    if (!accounts.is_array()) return label;
    for (const Json& entry : accounts) {
        // No break: when several entries carry the id, the last one's label is kept.
        if (entry_has_id(entry, id)) label = {text_or_empty(entry, "name"), text_or_empty(entry, "image")};
    }
    return label;
}

Json default_profile_settings(const std::string& id, const ProfileLabel& label, RandomSource& random) {
    Json profile = Json::object();
    profile["id"] = id;
    profile["name"] = label.name;
    profile["image"] = label.image;
    profile["account"] = false;
    profile["config"] = false;
    profile["theme"] = 1;
    profile["grid"] = 0;
    profile["set"] = false;
    profile["set_new_pass"] = false;
    // Random draws come from the one source in the order sa, sat, mask_one, mask_two.
    profile["sa"] = random_hex(random, salt_hex_digits);
    profile["sat"] = random_hex(random, salt_hex_digits);
    profile["iv"] = "0";
    profile["tag"] = "0";
    profile["len"] = 0;
    profile["mask_one"] = random_mask(random);
    profile["mask_two"] = random_mask(random);
    profile["hardware_key"] = 0;
    profile["usb_path"] = "";
    profile["extensionVer"] = 0;
    return profile;
}

std::array<DefaultRecord, 4> account_default_records(const std::string& id, const ProfileLabel& label,
                                                     RandomSource& random) {
    // The profile record must stay first: write_account_defaults reads it through front().
    return {{
        {profile_file_name, default_profile_settings(id, label, random)},
        {credentials_file_name,
         read_json_text(R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],)"
                        R"("passCard":[]},"notes":[]})")},
        {"temp.json", Json::object()},
        {"imageBank.json", read_json_text(R"({"images":[]})")},
    }};
}

void write_account_defaults(Context& context) {
    const WorkingDirectory& here = context.working_directory;
    for (const char* folder : {account_data_from_root, settings_folder_from_root, backup_folder_from_root})
        create_folder_if_missing(here.resolve(folder));
    // Read strictly; a list that is not JSON ends the command before any record is written.
    const Json profile_list = read_json_text(read_record(here.resolve(profile_list_from_root)));
    const std::string id = current_account_id(here);
    const auto defaults = account_default_records(id, profile_label(profile_list, id), *context.services.random);
    // Only a list an earlier version stored can give a profile one that no
    // back-up could hold: change_profile refuses such entries.
    const DefaultRecord& profile = defaults.front();
    // Checked only when the profile file is missing, that is, when this record would be written.
    if (is_missing(here.resolve(profile_settings_from_root)) && compact(profile.record).size() > largest_profile_record)
        fail("the profile would not fit a back-up");
    // Each file is created only if it does not already exist.
    for (const auto& [file_name, record] : defaults)
        create_record_if_missing(here.resolve(std::string(settings_folder_from_root) + file_name), compact(record));
}

}  // namespace tq

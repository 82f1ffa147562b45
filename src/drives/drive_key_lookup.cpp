#include "drives/drive_key_lookup.hpp"

#include "core/account_paths.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "core/json_values.hpp"
#include "drives/key_file.hpp"
#include "drives/removable_drives.hpp"

#include <optional>

namespace tq {
namespace {

// Only the integer 1 asks for the key: 1.0, "1" and true do not.
bool requires_drive_key(const Json& profile) {
    const Json& flag = key_or_null(profile, "hardware_key");
    return is_integer(flag) && flag == 1;
}

// The account's entry and the drive whose key file holds it.
struct FoundKey {
    std::string drive;
    Json entry;
};

// The first entry of the account in the drive's key file, if it has one.
std::optional<Json> account_entry(const std::string& drive, Context& context) {
    const auto path = key_file_path(drive, drive_listing(context));
    if (!path || is_missing(*path)) return std::nullopt;
    const Json key_file = read_key_file(*path);
    for (const Json& entry : key_entries(key_file)) {
        if (entry_has_id(entry, current_account_id(context.working_directory))) return entry;
    }
    return std::nullopt;
}

// The first drive in listing order that holds the account's entry.
std::optional<FoundKey> find_key(Context& context) {
    for (const auto& drive : list_removable_drives("DeviceID", drive_listing(context))) {
        if (auto entry = account_entry(drive, context)) return FoundKey{.drive = drive, .entry = std::move(*entry)};
    }
    return std::nullopt;
}

}  // namespace

std::string usb_str_scan(const std::string& folder, Context& context) {
    require_settings_folder(folder);
    const auto profile_path = context.working_directory.resolve(settings_profile_from_root(folder));
    Json profile = parse_json(read_file_finishing_replacement(profile_path));
    if (!requires_drive_key(profile)) return "0";
    const auto found = find_key(context);
    if (!found) return "fail";
    ordered_set(profile, "usb_path", found->drive);
    replace_record_atomically(profile_path, compact(profile));
    return string_member(found->entry, "key");
}

}  // namespace tq

#include "drives/drive_key_lookup.hpp"

#include "core/account_paths.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "drives/account_key.hpp"

namespace tq {

DriveKey look_up_drive_key(const std::string& folder, Context& context) {
    require_settings_folder(folder);
    const auto profile_path = context.working_directory.resolve(settings_profile_from_root(folder));
    Json profile = read_json_text(read_record(profile_path));
    if (!requires_drive_key(profile)) return {};
    // Only the current grid of an open change needs the key it was sealed
    // with; the replacement grid and every settled profile take a pending
    // key first.
    const bool current_grid_of_change = folder == "settings" && login_change_open(profile);
    const auto found =
        find_account_key(current_grid_of_change ? KeyChoice::current : KeyChoice::pending_first, context);
    if (!found) return {.outcome = DriveKeyOutcome::missing, .key = {}};
    ordered_set(profile, "usb_path", std::string(found->drive.drive()));
    // The label tells a later clone whether the drive at that letter is
    // still this one.
    ordered_set(profile, "usb_label", std::string(found->drive.label()));
    replace_record(profile_path, compact(profile));
    return {.outcome = DriveKeyOutcome::found, .key = Wiped<std::string>(string_member(found->entry, "key"))};
}

std::string usb_str_scan(const std::string& folder, Context& context) {
    DriveKey drive_key = look_up_drive_key(folder, context);
    switch (drive_key.outcome) {
    case DriveKeyOutcome::not_required: return "0";
    case DriveKeyOutcome::missing: return "fail";
    case DriveKeyOutcome::found: break;
    }
    return drive_key.key.release();
}

}  // namespace tq

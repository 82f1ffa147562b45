#include "drives/drive_key_lookup.hpp"

#include "core/account_paths.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "drives/account_key.hpp"

namespace tq {

std::string usb_str_scan(const std::string& folder, Context& context) {
    require_settings_folder(folder);
    const auto profile_path = context.working_directory.resolve(settings_profile_from_root(folder));
    Json profile = parse_json(read_file_finishing_replacement(profile_path));
    if (!requires_drive_key(profile)) return "0";
    // Only the current grid of an open change needs the key it was sealed
    // with; the replacement grid and every settled profile take a pending
    // key first.
    const bool current_grid_of_change = folder == "settings" && login_change_open(profile);
    const auto found =
        find_account_key(current_grid_of_change ? KeyChoice::current : KeyChoice::pending_first, context);
    if (!found) return "fail";
    ordered_set(profile, "usb_path", std::string(found->drive.drive()));
    // The label tells a later clone whether the drive at that letter is
    // still this one.
    ordered_set(profile, "usb_label", std::string(found->drive.label()));
    replace_record_atomically(profile_path, compact(profile));
    return string_member(found->entry, "key");
}

}  // namespace tq

#include "drives/drive_key_setup.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "drives/account_key.hpp"
#include "drives/key_file.hpp"
#include "drives/removable_drives.hpp"
#include "platform/random_source.hpp"

#include <functional>

namespace tq {
namespace {

constexpr std::uint32_t drive_key_length = 1024;

// The "selected" list of a selection.
const Json& selected_drives(const Json& selection) {
    const Json& selected = member(selection, "selected");
    if (!selected.is_array()) fail("the selection holds no list");
    return selected;
}

// A selected line: a text whose first two bytes, the drive text, end a
// character.
std::string_view selected_line(const Json& line) {
    if (!line.is_string()) fail("a selected drive is no text");
    const auto& text = line.get_ref<const std::string&>();
    if (text.size() < 2 || (text.size() > 2 && (static_cast<unsigned char>(text[2]) & 0xC0) == 0x80))
        fail("a selected drive has no drive text");
    return text;
}

// Updates the key file of every selected drive in turn. A drive counts as
// found only while its letter still shows the label of the line the user
// picked.
std::string update_selected_drives(const std::string& data, Context& context,
                                   const std::function<void(Json& entries)>& update) {
    const Json selection = read_json_text(data);
    for (const Json& selected : selected_drives(selection)) {
        const std::string_view line = selected_line(selected);
        const auto drive = drive_showing(line.substr(0, 2), line.substr(2), drive_listing(context));
        if (!drive) return "fail";
        KeyFileUpdate key_file = open_key_file_update(drive->root);
        update(key_file.entries());
        finish_key_file_update(key_file);
    }
    return "success";
}

// Moves the source's entries, in order, to the end of the destination's;
// of two source entries with one id only the later stays.
void copy_entries(const Json& source, Json& destination) {
    for (const Json& entry : key_entries(source)) {
        remove_entries_with_id(destination, [&entry] { return string_member(entry, "id"); });
        destination.push_back(entry);
    }
}

Json settings_profile(const Context& context) {
    return read_json_text(read_record(context.working_directory.resolve(profile_settings_from_root)));
}

// The drive on which the last login found the key: the one at "usb_path",
// while it still shows the "usb_label" the lookup recorded with it. A
// profile from before labels were recorded names the drive by letter alone.
std::optional<ListedDrive> clone_source(const Json& profile, DriveListing& listing) {
    const std::string& drive = string_member(profile, "usb_path");
    const Json& label = key_or_null(profile, "usb_label");
    if (label.is_string()) return drive_showing(drive, label.get_ref<const std::string&>(), listing);
    return drive_at(drive, listing);
}

}  // namespace

void remove_key_entry(Json& entries, const WorkingDirectory& working_directory) {
    remove_entries_with_id(entries, [&working_directory] { return current_account_id(working_directory); });
}

std::string usb_str_setup(const std::string& data, Context& context) {
    const std::string id = current_account_id(context.working_directory);
    // While a change is open the vault is still sealed under the current
    // key, which its first step needs: the new key waits beside it.
    const bool change_open = login_change_open(settings_profile(context));
    // Drawn once, before any drive is touched, so every drive gets this key.
    const Json entry = {{"id", change_open ? pending_entry_id(id) : id},
                        {"key", random_hex(*context.services.random, drive_key_length)}};
    return update_selected_drives(data, context, [&](Json& entries) {
        if (!change_open) remove_key_entry(entries, context.working_directory);
        remove_pending_entries(entries, context.working_directory);
        entries.push_back(entry);
    });
}

std::string usb_str_clone(const std::string& data, Context& context) {
    // The settings copy, whatever grid is pending.
    const auto source = clone_source(settings_profile(context), drive_listing(context));
    if (!source) fail("the source drive cannot be found");
    const Json source_file = read_key_file(key_file_path(source->root));
    return update_selected_drives(data, context, [&source_file](Json& entries) { copy_entries(source_file, entries); });
}

}  // namespace tq

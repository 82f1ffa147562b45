#include "drives/drive_key_setup.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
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

// A selected line's drive text: its first two bytes, which must end a
// character.
std::string drive_of(const Json& line) {
    if (!line.is_string()) fail("a selected drive is no text");
    const auto& text = line.get_ref<const std::string&>();
    if (text.size() < 2 || (text.size() > 2 && (static_cast<unsigned char>(text[2]) & 0xC0) == 0x80))
        fail("a selected drive has no drive text");
    return text.substr(0, 2);
}

// Updates the key file of every selected drive in turn.
std::string update_selected_drives(const std::string& data, Context& context,
                                   const std::function<void(Json& entries)>& update) {
    const Json selection = parse_json(data);
    for (const Json& line : selected_drives(selection)) {
        auto key_file = open_key_file_update(drive_of(line), drive_listing(context));
        if (!key_file) return "fail";
        update(key_file->entries());
        finish_key_file_update(*key_file);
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

}  // namespace

void remove_key_entry(Json& entries, const WorkingDirectory& working_directory) {
    remove_entries_with_id(entries, [&working_directory] { return current_account_id(working_directory); });
}

std::string usb_str_setup(const std::string& data, Context& context) {
    // Drawn once, before any drive is touched, so every drive gets this key.
    const Json entry = {{"id", current_account_id(context.working_directory)},
                        {"key", random_hex(*context.services.random, drive_key_length)}};
    return update_selected_drives(data, context, [&](Json& entries) {
        remove_key_entry(entries, context.working_directory);
        entries.push_back(entry);
    });
}

std::string usb_str_clone(const std::string& data, Context& context) {
    // The settings copy, whatever grid is pending.
    const Json profile = parse_json(read_file_finishing_replacement(context.working_directory.resolve(profile_settings_from_root)));
    const auto source_path = key_file_path(string_member(profile, "usb_path"), drive_listing(context));
    if (!source_path) fail("the source drive cannot be found");
    const Json source = read_key_file(*source_path);
    return update_selected_drives(data, context, [&source](Json& entries) { copy_entries(source, entries); });
}

}  // namespace tq

#include "data/archive_import.hpp"

#include "archive/archive_unpack.hpp"
#include "archive/backups.hpp"
#include "archive/folder_tree.hpp"
#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "data/account_move.hpp"

#include <array>
#include <optional>

namespace tq {
namespace {

namespace fs = std::filesystem;

constexpr const char* no_archive = "-";
constexpr std::size_t recovery_slots = 5;

// The unpacked profile record, when the archive may be imported: the four
// records are present (tested in this order), its "account" is not false,
// and its "id" is an account id.
std::optional<Json> accepted_profile(const fs::path& unpacked) {
    for (const char* name : {profile_file_name, credentials_file_name, "temp.json", "imageBank.json"})
        if (is_missing(unpacked / name)) return std::nullopt;
    Json profile = read_json_text(read_record(unpacked / profile_file_name));
    const Json& account = key_or_null(profile, "account");
    if (account.is_boolean() && !account.get<bool>()) return std::nullopt;
    const Json& id = key_or_null(profile, "id");
    if (!id.is_string() || !is_account_id(id.get_ref<const std::string&>())) return std::nullopt;
    return profile;
}

}  // namespace

std::string import_account_archive(const std::string& path, Context& context) {
    if (path == no_archive) return "fail";
    WorkingDirectory& here = context.working_directory;
    const fs::path data = here.resolve(account_data_from_root);
    ScratchFolder unpacked(data / unpack_area_name);
    unpack_archive(here.resolve(path), unpacked.path());
    const auto profile = accepted_profile(unpacked.path());
    if (!profile) return "fail";
    const std::string& id = string_member(*profile, "id");
    if (id == current_account_id(here)) {
        // The complete new settings trade places with the old ones, which
        // leave with the unpack area.
        exchange_folders(unpacked.path(), data / "settings");
        unpacked.remove();
        here.move_to(base_from_root);
        return "success";
    }
    move_profile_to_account(context, unpacked.path(), id, *profile);
    unpacked.remove();
    return "success";
}

std::string account_import(const std::string& path, Context& context) { return import_account_archive(path, context); }

std::string account_recover(Context& context) {
    std::array<std::string, recovery_slots> slots;
    slots.fill(no_archive);
    const auto folder = context.working_directory.resolve(backup_folder_from_root);
    // A back-up a kill cut short is no archive and takes no slot.
    remove_leftover_temporaries(folder);
    // The slots take the order of age reversed, so the newest is tried
    // first.
    const auto backups = list_backups_oldest_first(folder);
    if (backups.size() > recovery_slots) fail("more back-ups than recovery slots");
    for (std::size_t i = 0; i < backups.size(); ++i)
        slots[recovery_slots - 1 - i] = std::string(backup_folder_from_root) + "/" + backups[i].filename().string();
    for (const std::string& slot : slots) {
        try {
            if (import_account_archive(slot, context) == "success") return "success";
        } catch (const UnreadableArchive&) {
            // A back-up that cannot be read as an archive is passed over
            // like one the import refuses: only the unpack area had
            // changed, and it is gone.
        }
    }
    return "fail";
}

}  // namespace tq

#include "archive/account_move.hpp"

#include "archive/folder_tree.hpp"
#include "archive/profile_list_entry.hpp"
#include "archive/profile_removal.hpp"
#include "core/account_paths.hpp"
#include "core/files.hpp"

#include <algorithm>
#include <initializer_list>

namespace tq {
namespace {

namespace fs = std::filesystem;

// Where the new account's content is gathered before it is moved in; kept
// inside that account folder so that every move is a rename.
constexpr const char* staging_name = ".import";

// The profile list with the current account's first entry now naming the
// imported one; built whole before anything on disk changes.
Json relabelled_profile_list(const fs::path& list_path, const std::string& current_id, const std::string& id,
                             const Json& profile) {
    Json list = parse_json(read_file_finishing_replacement(list_path));
    Json& accounts = account_entries(list);
    if (const auto index = first_account_entry(accounts, current_id)) {
        Json& entry = accounts[*index];
        ordered_set(entry, "id", id);
        ordered_set(entry, "name", string_member(profile, "name"));
        ordered_set(entry, "image", string_member(profile, "image"));
    }
    return list;
}

// Copies every entry of from into to, but those named in skipped.
void copy_entries_except(const fs::path& from, const fs::path& to, std::initializer_list<const char*> skipped) {
    for (const fs::path& entry : list_folder(from)) {
        const fs::path name = entry.filename();
        if (std::find(skipped.begin(), skipped.end(), name) == skipped.end()) copy_tree(entry, to / name);
    }
}

// Gathers the new account's content: the current account folder's, with
// the unpacked settings in place of the old ones. A staging folder left in
// the current account by an earlier import is not carried along.
void stage_account(const fs::path& account, const fs::path& unpacked, const fs::path& staging) {
    const fs::path staged_data = staging / "dat";
    create_folder(staged_data);
    rename_entry(unpacked, staged_data / "settings");
    copy_entries_except(account / "dat", staged_data, {"settings"});
    copy_entries_except(account, staging, {"dat", staging_name});
    sync_tree(staging);
}

}  // namespace

void move_profile_to_account(Context& context, const fs::path& unpacked, const std::string& id, const Json& profile) {
    require_plain_name(id);
    const WorkingDirectory& here = context.working_directory;
    const fs::path list_path = here.resolve(profile_list_from_root);
    const Json list = relabelled_profile_list(list_path, current_account_id(here), id, profile);
    const fs::path account = here.resolve(account_from_root);
    const fs::path target = here.resolve(accounts_from_root + id);
    create_folder_if_missing(target);
    ScratchFolder staging(target / staging_name);
    stage_account(account, unpacked, staging.path());
    merge_tree_into(staging.path(), target);
    remove_profile_data(context, list);
    staging.remove();
}

}  // namespace tq

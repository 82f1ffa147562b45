#include "data/profile_removal.hpp"

#include "archive/folder_tree.hpp"
#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "data/profile_list_entry.hpp"

namespace tq {
namespace {

namespace fs = std::filesystem;

// An account folder's data, and the mark of its removal: a folder that is
// there from before the list drops the account until the data is gone,
// and that takes the data in while it is removed.
struct AccountData {
    explicit AccountData(const fs::path& account)
        : account(account),
          data(account / account_data_name),
          mark(account / removed_data_name),
          marked_data(mark / account_data_name) {}

    fs::path account;
    fs::path data;
    fs::path mark;
    fs::path marked_data;
};

// True for a folder with nothing in it.
bool holds_nothing(const fs::path& folder) {
    std::error_code error;
    return fs::symlink_status(folder, error).type() == fs::file_type::directory && list_folder(folder).empty();
}

// Removes the data of a marked account: first out of sight into the mark in
// one rename, then with the mark. The mark goes last, so that a crash
// anywhere leaves it for the next start to finish.
void discard(const AccountData& folders) {
    if (!is_missing(folders.data)) {
        rename_entry(folders.data, folders.marked_data);
        sync_folder(folders.account);
    }
    remove_tree(folders.mark);
}

// Ends a removal that did not run to its end: only an empty mark is
// settled by the list; the data is in the mark only after the list was
// replaced, and then goes whatever the list says.
void settle_removal(const AccountData& folders, const std::string& id, const Json& accounts) {
    if (is_missing(folders.mark)) return;
    if (holds_nothing(folders.mark) && !names_account(accounts, id))
        discard(folders);
    else
        remove_tree(folders.mark);
}

}  // namespace

std::string remove_profile_data(Context& context, const Json& new_list) {
    WorkingDirectory& here = context.working_directory;
    const fs::path list_path = here.resolve(profile_list_from_root);
    const AccountData folders(here.resolve(account_from_root));
    if (is_missing(folders.data)) fail("the account has no data folder");
    remove_tree(folders.mark);
    create_folder(folders.mark);
    sync_folder(folders.account);
    try {
        replace_record(list_path, compact(new_list));
    } catch (...) {
        // The list may have changed before the failure (a sync after its
        // rename): the list on disk decides, as at the next start.
        if (const auto accounts = listed_accounts(list_path))
            settle_removal(folders, current_account_id(here), *accounts);
        throw;
    }
    discard(folders);
    here.move_to(base_from_root);
    return "success";
}

std::string erase(Context& context) {
    const WorkingDirectory& here = context.working_directory;
    Json list = read_json_text(read_record(here.resolve(profile_list_from_root)));
    Json& accounts = account_entries(list);
    if (const auto index = first_account_entry(accounts, current_account_id(here))) accounts.erase(*index);
    return remove_profile_data(context, list);
}

void settle_interrupted_removal(const fs::path& account, const Json& accounts) {
    settle_removal(AccountData(account), account.filename().string(), accounts);
}

}  // namespace tq

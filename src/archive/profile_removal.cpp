#include "archive/profile_removal.hpp"

#include "archive/folder_tree.hpp"
#include "archive/profile_list_entry.hpp"
#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"

#include <optional>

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

// The profile list's "accounts" as it stands on disk; nothing when the list
// cannot be read or holds no list "accounts".
std::optional<Json> listed_accounts(const fs::path& list_path) {
    try {
        Json accounts = key_or_null(parse_json(read_file_finishing_replacement(list_path)), "accounts");
        if (accounts.is_array()) return accounts;
    } catch (const CommandFailure&) {
    }
    return std::nullopt;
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

// Keeps the data of a marked account that the list still names: data the
// mark took in goes back in place, then the mark goes. Data in place and
// in the mark both stay.
void keep(const AccountData& folders) {
    if (!is_missing(folders.marked_data)) {
        if (!is_missing(folders.data)) return;
        rename_entry(folders.marked_data, folders.data);
        sync_folder(folders.account);
    }
    remove_tree(folders.mark);
}

// Ends a removal of the data of account id that did not run to its end, by
// whether the list on disk still names the account.
void settle_removal(const AccountData& folders, const std::string& id, const Json& accounts) {
    if (is_missing(folders.mark)) return;
    if (names_account(accounts, id))
        keep(folders);
    else
        discard(folders);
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
        replace_record_atomically(list_path, compact(new_list));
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
    Json list = parse_json(read_file_finishing_replacement(here.resolve(profile_list_from_root)));
    Json& accounts = account_entries(list);
    if (const auto index = first_account_entry(accounts, current_account_id(here))) accounts.erase(*index);
    return remove_profile_data(context, list);
}

void settle_interrupted_removals(const fs::path& accounts, const fs::path& list_path) {
    const auto listed = listed_accounts(list_path);
    if (!listed) return;
    for (const fs::path& account : list_folder(accounts)) {
        std::error_code error;
        if (fs::symlink_status(account, error).type() == fs::file_type::directory)
            settle_removal(AccountData(account), account.filename().string(), *listed);
    }
}

}  // namespace tq

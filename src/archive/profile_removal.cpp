#include "archive/profile_removal.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "archive/folder_tree.hpp"
#include "archive/profile_list_entry.hpp"

namespace tq {

std::string remove_profile_data(Context& context) {
    WorkingDirectory& here = context.working_directory;
    const auto data = here.resolve(account_data_from_root);
    // The data folder is first renamed in one step, so that a crash while
    // its content goes leaves no half profile where any reader looks.
    const auto removed = here.resolve(removed_data_from_root);
    if (is_missing(data)) fail("the account has no data folder");
    remove_tree(removed);
    rename_entry(data, removed);
    sync_folder(here.resolve(account_from_root));
    remove_tree(removed);
    here.move_to(base_from_root);
    return "success";
}

std::string erase(Context& context) {
    const WorkingDirectory& here = context.working_directory;
    const auto list_path = here.resolve(profile_list_from_root);
    Json list = parse_json(read_whole_file(list_path));
    Json& accounts = account_entries(list);
    if (const auto index = first_account_entry(accounts, current_account_id(here))) accounts.erase(*index);
    replace_file_atomically(list_path, compact(list));
    return remove_profile_data(context);
}

}  // namespace tq

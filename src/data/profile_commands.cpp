#include "data/profile_commands.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"

namespace tq {
namespace {

// Carries a list entry's name and picture into its profile's own record,
// when the profile has been entered. The id is checked before any path is
// built from it, so a refused id touches nothing.
void copy_name_and_image(const Json& entry, Context& context) {
    const auto path = context.working_directory.resolve(account_profile_path(string_member(entry, "id")));
    if (is_missing(path)) return;
    Json record = parse_json(read_file_finishing_replacement(path));
    if (!record.is_object() && !record.is_null()) fail("profile record is not an object");
    ordered_set(record, "name", key_or_null(entry, "name"));
    ordered_set(record, "image", key_or_null(entry, "image"));
    replace_record_atomically(path, compact(record));
}

}  // namespace

std::string load_profile(Context& context) {
    return read_utf8_file(context.working_directory.resolve(profile_list_path));
}

std::string change_profile(const std::string& list, Context& context) {
    // The list is stored as the chooser sent it, before it is parsed.
    replace_record_atomically(context.working_directory.resolve(profile_list_path), list);
    const Json parsed = parse_json(list);
    const Json& accounts = member(parsed, "accounts");
    if (!accounts.is_array()) fail("accounts is not a list");
    for (const Json& entry : accounts) copy_name_and_image(entry, context);
    return "success";
}

std::string select_profile(const std::string& id, Context& context) {
    require_plain_name(id);
    const std::string account = accounts_from_index_root + id;
    for (const std::string& folder : {account, account + "/root"}) {
        const auto path = context.working_directory.resolve(folder);
        if (is_missing(path)) create_folder(path);
    }
    context.working_directory.move_to(account + "/root");
    return "success";
}

std::string back_to_profile(Context& context) {
    context.working_directory.move_to(base_from_root);
    return "success";
}

}  // namespace tq

#include "data/profile_recovery.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "core/unicode_text.hpp"

#include <algorithm>
#include <vector>

namespace tq {
namespace {

// The "id" texts of all entries, in list order; every entry must have one.
std::vector<std::string> collect_account_ids(const Json& accounts) {
    std::vector<std::string> ids;
    for (const Json& entry : accounts) ids.push_back(string_member(entry, "id"));
    return ids;
}

// The names of the account folders, sorted so that recovered entries are
// appended in a repeatable order. Links are not followed.
std::vector<std::string> account_folder_names(const std::filesystem::path& accounts) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(accounts, error), end; !error && it != end; it.increment(error)) {
        const auto kind = it->symlink_status(error).type();
        if (error) break;
        if (kind != std::filesystem::file_type::directory) continue;
        std::string name = it->path().filename().string();
        if (!is_utf8(name)) fail("account folder name is not UTF-8");
        names.push_back(std::move(name));
    }
    if (error) fail("cannot list " + accounts.string());
    std::sort(names.begin(), names.end());
    return names;
}

// The list entry for an account folder that has settings, rebuilt from its
// record; null when the folder has none. The record is parsed also for
// listed folders, so a damaged one fails the command either way.
Json entry_from_folder(const std::string& name, Context& context) {
    const auto path = context.working_directory.resolve(account_profile_path(name));
    if (is_missing(path)) return nullptr;
    const Json record = read_json_text(read_record(path));
    Json entry = Json::object();
    entry["name"] = key_or_null(record, "name");
    entry["image"] = key_or_null(record, "image");
    entry["id"] = name;
    return entry;
}

}  // namespace

std::string recover_profile(Context& context) {
    const auto list_path = context.working_directory.resolve(profile_list_path);
    Json list = read_json_text(read_record(list_path));
    if (!key_or_null(list, "accounts").is_array()) fail("accounts is not a list");
    Json& accounts = list["accounts"];
    const std::vector<std::string> ids = collect_account_ids(accounts);
    bool added = false;
    for (const std::string& name : account_folder_names(context.working_directory.resolve(accounts_from_index_root))) {
        Json entry = entry_from_folder(name, context);
        if (entry.is_null() || std::find(ids.begin(), ids.end(), name) != ids.end()) continue;
        accounts.push_back(std::move(entry));
        added = true;
    }
    if (!added) return "fail";
    replace_record(list_path, compact(list));
    return "success";
}

}  // namespace tq

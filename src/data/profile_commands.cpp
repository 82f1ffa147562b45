#include "data/profile_commands.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "data/account_records.hpp"

#include <exception>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace tq {
namespace {

// A profile record with the name and picture of its list entry.
struct RenamedRecord {
    std::filesystem::path path;
    std::string text;
};

// The record of the entry's profile with the entry's name and picture, when
// the profile has been entered. The id is checked before any path is built
// from it, so a refused id touches nothing.
std::optional<RenamedRecord> renamed_record(const Json& entry, Context& context) {
    auto path = context.working_directory.resolve(account_profile_path(string_member(entry, "id")));
    if (is_missing(path)) return std::nullopt;
    Json record = read_json_text(read_record(path));
    if (!record.is_object() && !record.is_null()) fail("profile record is not an object");
    ordered_set(record, "name", key_or_null(entry, "name"));
    ordered_set(record, "image", key_or_null(entry, "image"));
    return RenamedRecord{std::move(path), compact(record)};
}

// What a list changes, all read before anything is written: the records it
// renames, in list order, up to the first entry that cannot be carried.
// That entry's failure is kept in `stop`, to be raised once the list and the
// records before it are written, as a list that fails always left them.
struct ListChange {
    std::vector<RenamedRecord> records;
    bool fits_backups = true;
    std::exception_ptr stop;
};

ListChange read_list_change(const std::string& list, Context& context) {
    ListChange change;
    try {
        const Json parsed = read_json_text(list);
        const Json& accounts = member(parsed, "accounts");
        if (!accounts.is_array()) fail("accounts is not a list");
        for (const Json& entry : accounts)
            change.fits_backups = change.fits_backups && compact(entry).size() <= largest_profile_entry;
        for (const Json& entry : accounts) {
            std::optional<RenamedRecord> record = renamed_record(entry, context);
            if (!record) continue;
            change.fits_backups = change.fits_backups && record->text.size() <= largest_profile_record;
            change.records.push_back(std::move(*record));
        }
    } catch (const CommandFailure&) {
        change.stop = std::current_exception();
    }
    return change;
}

}  // namespace

std::string load_profile(Context& context) {
    return read_utf8_record(context.working_directory.resolve(profile_list_path));
}

std::string change_profile(const std::string& list, Context& context) {
    const ListChange change = read_list_change(list, context);
    // A profile that no back-up could hold any more is refused before
    // anything is written.
    if (!change.fits_backups) fail("a profile would not fit a back-up");
    // Otherwise the list is stored as the chooser sent it, before whatever
    // fails in it is raised.
    replace_record(context.working_directory.resolve(profile_list_path), list);
    for (const auto& [path, text] : change.records) replace_record(path, text);
    if (change.stop) std::rethrow_exception(change.stop);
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

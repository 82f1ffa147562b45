#include "data/account_move.hpp"

#include "archive/folder_tree.hpp"
#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "data/profile_list_entry.hpp"
#include "data/profile_removal.hpp"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;

// The move mark in the account folder moved into: made before anything
// lands there and removed once the profile list has changed, so that a
// start tells a move cut short from an account of its own. It holds the
// gathered account, and once that is whole and before any of it moves
// in, the record of the move.
struct MoveFolders {
    explicit MoveFolders(const fs::path& target)
        : target(target), mark(target / move_mark_name), staged(mark / "account"), record(mark / "move.json") {}

    static constexpr const char* move_mark_name = ".import";

    fs::path target;
    fs::path mark;
    fs::path staged;
    fs::path record;
};

// What a move puts into the account folder: the account it leaves, by its
// id, and the entries it renames in, by paths relative to the folder.
struct MoveRecord {
    std::string from;
    std::vector<fs::path> moved;
};

void write_move_record(const fs::path& path, const MoveRecord& record) {
    Json moved = Json::array();
    for (const fs::path& entry : record.moved) moved.push_back(entry.generic_string());
    replace_record(path, compact(Json{{"from", record.from}, {"moved", moved}}));
}

// A path of plain names, one for each step; anything else fails, so that
// no path read back reaches outside the folder it is joined to.
fs::path plain_steps(const std::string& text) {
    fs::path steps;
    for (const fs::path& step : fs::path(text)) {
        require_plain_name(step.native());
        steps /= step;
    }
    if (steps.empty()) fail("no entry named");
    return steps;
}

MoveRecord read_move_record(const fs::path& path) {
    const Json record = read_json_text(read_record(path));
    MoveRecord read{.from = string_member(record, "from"), .moved = {}};
    require_plain_name(read.from);
    const Json& moved = member(record, "moved");
    if (!moved.is_array()) fail("moved is not a list");
    for (const Json& entry : moved) {
        if (!entry.is_string()) fail("a moved entry is not a text");
        read.moved.push_back(plain_steps(entry.get<std::string>()));
    }
    return read;
}

// The record of a move whose mark holds one; nothing when it cannot be read
// (one not of this program's making), which leaves the mark and all else
// in the folder as they are.
std::optional<MoveRecord> readable_move_record(const fs::path& path) {
    try {
        return read_move_record(path);
    } catch (const CommandFailure&) {
        return std::nullopt;
    }
}

// Takes out of the account folder what the move put there, then syncs the
// folders it left.
void undo_move(const fs::path& target, const MoveRecord& record) {
    std::set<fs::path> emptied;
    for (const fs::path& entry : record.moved) {
        remove_tree(target / entry);
        emptied.insert((target / entry).parent_path());
    }
    for (const fs::path& folder : emptied)
        if (!is_missing(folder)) sync_folder(folder);
}

// Ends a move into the folder that did not run to its end, by accounts, the
// profile list's "accounts" as it stands. Before its record nothing has
// moved in. After it, the move counts once the list names the folder's
// account or the account it left has lost its data; otherwise that account
// keeps its data, so what the move put in goes. The mark goes last.
void settle_move(const MoveFolders& folders, const Json& accounts) {
    if (is_missing(folders.mark)) return;
    if (!is_missing(folders.record) && !names_account(accounts, folders.target.filename().string())) {
        const auto record = readable_move_record(folders.record);
        if (!record) return;
        const fs::path left_data = folders.target.parent_path() / record->from / account_data_name;
        if (!is_missing(left_data)) undo_move(folders.target, *record);
    }
    remove_tree(folders.mark);
}

// The profile list with the current account's first entry now naming the
// imported one.
Json relabelled_profile_list(Json list, const std::string& current_id, const std::string& id, const Json& profile) {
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
// the unpacked settings in place of the old ones. A move mark left in the
// current account is not carried along.
void stage_account(const fs::path& account, const fs::path& unpacked, const fs::path& staging) {
    create_folder(staging);
    const fs::path staged_data = staging / account_data_name;
    create_folder(staged_data);
    rename_entry(unpacked, staged_data / "settings");
    copy_entries_except(account / account_data_name, staged_data, {"settings"});
    copy_entries_except(account, staging, {account_data_name, MoveFolders::move_mark_name});
    sync_tree(staging);
}

// The gathered account moves in, recorded first: the record is durable
// before the first entry lands.
void move_in(const MoveFolders& folders, const std::string& from) {
    const MoveRecord record{.from = from, .moved = entries_to_merge(folders.staged, folders.target)};
    write_move_record(folders.record, record);
    merge_entries(folders.staged, folders.target, record.moved);
}

}  // namespace

void move_profile_to_account(Context& context, const fs::path& unpacked, const std::string& id, const Json& profile) {
    require_plain_name(id);
    const WorkingDirectory& here = context.working_directory;
    const fs::path list_path = here.resolve(profile_list_from_root);
    const std::string current_id = current_account_id(here);
    const fs::path account = here.resolve(accounts_from_root + current_id);
    Json list = read_json_text(read_record(list_path));
    const Json new_list = relabelled_profile_list(list, current_id, id, profile);
    const MoveFolders folders(here.resolve(accounts_from_root + id));
    // What an earlier move into the folder left is settled first, as a
    // start would.
    settle_move(folders, account_entries(list));
    create_folder_if_missing(folders.target);
    create_folder(folders.mark);
    sync_folder(folders.target);
    try {
        stage_account(account, unpacked, folders.staged);
        move_in(folders, current_id);
        remove_profile_data(context, new_list);
    } catch (...) {
        // Settled at once as the next start would: by the list on disk,
        // the current account's removal before the move.
        if (const auto accounts = listed_accounts(list_path)) {
            settle_interrupted_removal(account, *accounts);
            settle_move(folders, *accounts);
        }
        throw;
    }
    remove_tree(folders.mark);
}

void settle_interrupted_move(const fs::path& account, const Json& accounts) {
    settle_move(MoveFolders(account), accounts);
}

}  // namespace tq

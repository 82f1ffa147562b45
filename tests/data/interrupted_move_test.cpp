// What the next start makes of an import into another account that a crash
// cut short, by what the move mark holds, the profile list and the account
// the move left.
#include "core/files.hpp"
#include "support/file_writing.hpp"
#include "support/import_tree.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::account_id;
using testing::other_account_id;
using testing::TreeSnapshot;

// Combines path-to-content entries from several snapshots into one tree.
TreeSnapshot joined(std::initializer_list<TreeSnapshot> parts) {
    TreeSnapshot whole;
    for (const TreeSnapshot& part : parts) whole.insert(part.begin(), part.end());
    return whole;
}

// The move mark names the source account and the relative paths that were moved into the target.
std::string move_record(const std::string& moved) {
    return R"({"from":")" + account_id + R"(","moved":)" + moved + "}";
}

// The account folder moved into, as a move leaves it.
const TreeSnapshot moved_in = {
    {"root", "<folder>"}, {"dat", "<folder>"}, {"dat/settings", "<folder>"}, {"dat/settings/profile.json", "new"}};
// The import is still gathered under .import, with no mark written yet.
const TreeSnapshot gathering = {{".import", "<folder>"},
                                {".import/account", "<folder>"},
                                {".import/account/dat", "<folder>"},
                                {".import/account/dat/settings", "<folder>"},
                                {".import/account/dat/settings/profile.json", "new"}};
// The mark is written, and .import/account is empty because root and dat were moved out.
const TreeSnapshot recorded = {
    {".import", "<folder>"}, {".import/account", "<folder>"}, {".import/move.json", move_record(R"(["root","dat"])")}};
// A folder that held a back-up before the move, which had moved in only the
// settings when it was cut short.
const TreeSnapshot held_before = {
    {"dat", "<folder>"}, {"dat/back_file", "<folder>"}, {"dat/back_file/old.tar.gz", "old"}};
// Only dat/settings has moved in. root still waits in .import/account, and the mark lists both.
const TreeSnapshot partly_moved = {{"dat/settings", "<folder>"},
                                   {"dat/settings/profile.json", "new"},
                                   {".import", "<folder>"},
                                   {".import/account", "<folder>"},
                                   {".import/account/root", "<folder>"},
                                   {".import/move.json", move_record(R"(["root","dat/settings"])")}};
// The mark lists a path that leads out of the account folder.
const TreeSnapshot recorded_outside = {{".import", "<folder>"},
                                       {".import/move.json", move_record(R"(["root","../x"])")}};

// Which account the profile list names in its second entry, or whether index.json is not JSON at
// all.
enum class Listed { source, target, unreadable };

// before is the target folder as the crash left it, and after is what the next start must leave
// there. source_keeps_data decides whether the source account still has its dat folder, with an
// import leftover in dat/temp.
struct MoveCase {
    const char* name;
    Listed listed;
    bool source_keeps_data;
    TreeSnapshot before;
    TreeSnapshot after;
};

void PrintTo(const MoveCase& item, std::ostream* out) { *out << item.name; }

class InterruptedMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(InterruptedMoveTest, TheNextStartUndoesWhatTheListDidNotTakeWhileTheSourceKeepsItsData) {
    const MoveCase& item = GetParam();
    testing::ImportTree tree;
    const fs::path target = tree.account(other_account_id);
    fs::create_directories(target);
    testing::write_tree(target, item.before);
    if (item.listed == Listed::target) {
        Json list = tree.profile_list();
        // The second entry of the list is pointed at the target account.
        list["accounts"][1]["id"] = other_account_id;
        write_whole_file(tree.base() / "dat" / "index.json", compact(list));
    }
    if (item.listed == Listed::unreadable) write_whole_file(tree.base() / "dat" / "index.json", "not json");
    if (item.source_keeps_data) {
        fs::create_directories(tree.account() / "dat" / "temp");
        write_whole_file(tree.account() / "dat" / "temp" / "profile.json", "left by an import");
    } else {
        fs::remove_all(tree.account() / "dat");
    }
    // The list text is kept so that the end can check that the start does not rewrite index.json.
    const std::string list = read_record(tree.base() / "dat" / "index.json");

    tree.start_in("index_root");
    // The start answers "set" in every case, however much it undoes.
    EXPECT_EQ(tree.call("initial_startup_profile"), testing::answer("set"));
    EXPECT_EQ(testing::tree_snapshot(target), item.after);
    if (item.source_keeps_data) {
        EXPECT_EQ(tree.settings_snapshot(), tree.old_settings);
    }
    // The source's dat/temp leftover is removed in every case.
    EXPECT_FALSE(fs::exists(tree.account() / "dat" / "temp"));
    EXPECT_EQ(read_record(tree.base() / "dat" / "index.json"), list);
}

// A move with no mark is removed, whatever the list says. A marked move is undone while the list
// names the source and the source still has its data. It is kept when the list names the target or
// the source has lost its data. When partly moved, only what moved in is removed, and the earlier
// back-up stays. A mark naming a path outside the account, an unmarked account or an unreadable
// list leaves everything as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptedMoveTest,
    ::testing::Values(
        MoveCase{"GatheringNotRecordedUnlisted", Listed::source, true, gathering, {}},
        MoveCase{"GatheringNotRecordedListed", Listed::target, true, gathering, {}},
        MoveCase{"MovedInUnlistedSourceKeepsData", Listed::source, true, joined({moved_in, recorded}), {}},
        MoveCase{"MovedInListed", Listed::target, true, joined({moved_in, recorded}), moved_in},
        MoveCase{"MovedInUnlistedSourceLostData", Listed::source, false, joined({moved_in, recorded}), moved_in},
        MoveCase{"PartlyMovedBesideWhatTheFolderHeld", Listed::source, true, joined({held_before, partly_moved}),
                 held_before},
        MoveCase{"RecordNamingAPathOutside", Listed::source, true, joined({moved_in, recorded_outside}),
                 joined({moved_in, recorded_outside})},
        MoveCase{"UnlistedAccountWithoutMark", Listed::source, true, moved_in, moved_in},
        MoveCase{"ListUnreadable", Listed::unreadable, true, joined({moved_in, recorded}),
                 joined({moved_in, recorded})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tq

/*
 * Tests erase and remove_profile_data, which drop the entered profile's first list entry and its
 * data folder, and how initial_startup_profile settles a removal cut short. The list is replaced
 * first, and only then does the data pass through a dat.removed mark on its way out. That leaves
 * the account with just an empty root and puts the working directory back at the base. A bad list
 * throws CommandFailure before anything changes. The crash tests stop erase at each file operation
 * in turn and require the next start to find the profile whole or gone with all its data.
 */
#include "data/profile_removal.hpp"

#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"
#include "data/account_records.hpp"
#include "support/account_fixture.hpp"
#include "support/file_writing.hpp"
#include "support/import_tree.hpp"
#include "support/tree_snapshot.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::account_id;
using testing::TreeSnapshot;

// Builds a compact list entry with an empty image. Name and id are pasted in unescaped, so they
// must need no JSON escaping.
std::string entry(const std::string& name, const std::string& id) {
    return R"({"name":")" + name + R"(","image":"","id":")" + id + "\"}";
}

class EraseTest : public ::testing::Test {
protected:
    // Every test here runs with the fixture's account entered.
    EraseTest() { tree.enter_account(); }

    // An entered profile with its data, under the given profile list.
    void enter(const std::string& list) {
        write_whole_file(list_path(), list);
        // Writes the default settings for the entered account, so there is data to remove.
        write_account_defaults(tree.context());
    }
    [[nodiscard]] fs::path list_path() const { return tree.base() / "dat" / "index.json"; }
    [[nodiscard]] const fs::path& working_directory() { return tree.context().working_directory.current(); }
    // A finished removal leaves the account folder holding only an emptied root, with the working
    // directory back at the base.
    void expect_data_removed() {
        EXPECT_EQ(testing::folder_names(tree.account()), std::vector<std::string>{"root"});
        EXPECT_TRUE(fs::is_empty(tree.root()));
        EXPECT_EQ(working_directory(), tree.base());
    }

    testing::AccountFixture tree;
};

// Only the first entry carrying the id goes; the others keep their order, including a later
// duplicate.
TEST_F(EraseTest, AProfileListedTwiceLosesOnlyItsFirstEntry) {
    enter(R"({"accounts":[)" + entry("First", account_id) + "," + entry("Else", "22") + "," +
          entry("Second", account_id) + "]}");
    EXPECT_EQ(erase(tree.context()), "success");
    EXPECT_EQ(read_record(list_path()),
              R"({"accounts":[)" + entry("Else", "22") + "," + entry("Second", account_id) + "]}");
    expect_data_removed();
}

TEST_F(EraseTest, AProfileMissingFromTheListStillLosesItsDataAndTheListIsRewritten) {
    // The list is rewritten compact even when no entry matched: spacing is dropped, and other keys
    // such as v stay after accounts.
    enter(R"({ "accounts" : [ )" + entry("Else", "22") + R"( ], "v": 1 })");
    EXPECT_EQ(erase(tree.context()), "success");
    EXPECT_EQ(read_record(list_path()), R"({"accounts":[)" + entry("Else", "22") + R"(],"v":1})");
    expect_data_removed();
}

// Entries after the match are not checked for an id, so one without it is kept as it is.
TEST_F(EraseTest, AnEntryWithoutIdAfterTheMatchIsNoFailure) {
    enter(R"({"accounts":[)" + entry("Mine", account_id) + R"(,{"name":"no id"}]})");
    EXPECT_EQ(erase(tree.context()), "success");
    EXPECT_EQ(read_record(list_path()), R"({"accounts":[{"name":"no id"}]})");
}

// Three bad lists: accounts that is no array, an id that is no text ahead of the match, and text
// that is not JSON. Each must throw and leave the tree and the working directory as they were.
TEST_F(EraseTest, ABadListEndsWithoutAnswerBeforeAnythingIsRemoved) {
    for (const std::string& list :
         std::vector<std::string>{R"({"accounts":{}})", R"({"accounts":[{"id":5},)" + entry("Mine", account_id) + "]}",
                                  std::string("not json")}) {
        // Each round re-enters with a valid list to restore the data, then swaps in the bad list.
        enter(R"({"accounts":[]})");
        write_whole_file(list_path(), list);
        const auto before = testing::tree_snapshot(tree.base());
        EXPECT_THROW(static_cast<void>(erase(tree.context())), CommandFailure) << list;
        EXPECT_EQ(testing::tree_snapshot(tree.base()), before) << list;
        EXPECT_EQ(working_directory(), tree.root());
    }
}

TEST_F(EraseTest, RemovingProfileDataClearsALeftoverOfAnEarlierRemovalAndNeedsTheDataFolder) {
    enter(R"({"accounts":[]})");
    // A dat.removed left from an earlier removal is cleared along with the data.
    fs::create_directories(tree.account() / "dat.removed" / "settings");
    const Json list = read_json_text(R"({"accounts":[]})");
    EXPECT_EQ(remove_profile_data(tree.context(), list), "success");
    expect_data_removed();

    // With the data gone, a second call from the root throws and leaves the working directory
    // there.
    tree.context().working_directory.move_to("dat/accounts/" + account_id + "/root");
    EXPECT_THROW(static_cast<void>(remove_profile_data(tree.context(), list)), CommandFailure);
    EXPECT_EQ(working_directory(), tree.root());
}

// What an interrupted removal left in an account folder, and what the next
// start makes of it by the profile list.
const TreeSnapshot in_place = {
    {"dat", "<folder>"}, {"dat/settings", "<folder>"}, {"dat/settings/profile.json", "in place"}};
const TreeSnapshot empty_mark = {{"dat.removed", "<folder>"}};
// The data moved whole under the mark.
const TreeSnapshot data_in_mark = {{"dat.removed", "<folder>"},
                                   {"dat.removed/dat", "<folder>"},
                                   {"dat.removed/dat/settings", "<folder>"},
                                   {"dat.removed/dat/settings/profile.json", "in the mark"}};
// What an earlier version left of a removal cut short: the data folder
// renamed, partly removed.
const TreeSnapshot renamed_data = {{"dat.removed", "<folder>"}, {"dat.removed/settings", "<folder>"}};
// The account folder with nothing but its root, which every settled case keeps.
const TreeSnapshot root_only = {{"root", "<folder>"}};

// Merges snapshots into one; the parts merged here share no path.
TreeSnapshot joined(std::initializer_list<TreeSnapshot> parts) {
    TreeSnapshot whole;
    for (const TreeSnapshot& part : parts) whole.insert(part.begin(), part.end());
    return whole;
}

// Data enters the mark only after the list was replaced, so what the mark
// holds goes whatever the list says; the list settles an empty mark only.
TEST(InterruptedRemoval, TheNextStartRemovesWhatTheMarkHoldsAndLetsTheListSettleAnEmptyMark) {
    // The account's entry follows one without an id, so settling must look past that entry.
    const std::string listed = R"({"accounts":[{"name":"x"},{"id":")" + account_id + R"("}]})";
    const std::string unlisted = R"({"accounts":[{"id":"22"}]})";
    const struct {
        const char* name;
        std::string list;
        TreeSnapshot before;
        TreeSnapshot after;
    } cases[] = {
        {"unlisted, marked, data in place", unlisted, joined({empty_mark, in_place}), {}},
        {"unlisted, data in the mark", unlisted, data_in_mark, {}},
        {"unlisted, data renamed by an earlier version", unlisted, renamed_data, {}},
        {"listed, marked, data in place", listed, joined({empty_mark, in_place}), in_place},
        {"listed, data in the mark", listed, data_in_mark, {}},
        {"listed, data renamed by an earlier version", listed, renamed_data, {}},
        {"listed, data in place and in the mark", listed, joined({data_in_mark, in_place}), in_place},
        {"unlisted, data in place and in the mark", unlisted, joined({data_in_mark, in_place}), in_place},
        {"unlisted, data never marked", unlisted, in_place, in_place},
        {"list not JSON", "not json", joined({empty_mark, in_place}), joined({empty_mark, in_place})},
        {"list without a list of accounts", R"({"accounts":{}})", data_in_mark, data_in_mark},
    };
    // Each case uses a fresh fixture holding its list, with root made before the case's files are
    // written.
    for (const auto& item : cases) {
        testing::AccountFixture tree(item.list);
        const fs::path account = tree.account();
        fs::create_directories(account / "root");
        testing::write_tree(account, item.before);
        // A list that is not JSON, or whose accounts is no array, leaves the account as it was,
        // mark included.
        EXPECT_EQ(tree.call("initial_startup_profile"), testing::answer("set")) << item.name;
        EXPECT_EQ(testing::tree_snapshot(account), joined({root_only, item.after})) << item.name;
        // Settling never rewrites the list.
        EXPECT_EQ(tree.read("dat/index.json"), item.list) << item.name;
    }
}

// A lost list is made anew, empty: no mark is settled against it, so an
// erase cut short before its list changed leaves data the profile
// chooser's repair brings back; the next start settles the mark by the
// list that now stands.
TEST(InterruptedRemoval, AListJustMadeEmptySettlesNoMark) {
    testing::AccountFixture tree;
    fs::create_directories(tree.root());
    fs::create_directories(tree.account() / "dat.removed");
    fs::create_directories(tree.settings());
    tree.write("dat/accounts/" + account_id + "/dat/settings/profile.json", R"({"name":"Kept","image":""})");
    // The account is marked with its data in place, then the list is deleted.
    std::filesystem::remove(tree.path("dat/index.json"));
    const auto before = testing::tree_snapshot(tree.account());

    // The start remakes an empty list but leaves the mark and the data alone.
    EXPECT_EQ(tree.call("initial_startup_profile"), testing::answer("set"));
    EXPECT_EQ(tree.read("dat/index.json"), R"({"accounts":[]})");
    EXPECT_EQ(testing::tree_snapshot(tree.account()), before);

    // After recover_profile, the next start keeps the data and drops the mark, as it does for a
    // listed profile with an empty mark.
    EXPECT_EQ(tree.call("recover_profile"), testing::answer("success"));
    EXPECT_EQ(tree.call("initial_startup_profile"), testing::answer("set"));
    EXPECT_EQ(testing::folder_names(tree.account()), (std::vector<std::string>{"dat", "root"}));
    EXPECT_EQ(tree.read("dat/accounts/" + account_id + "/dat/settings/profile.json"), R"({"name":"Kept","image":""})");
}

// How a crash or a failure stops the erase, and whether the profile is
// listed a second time, after the other profile.
struct EraseStop {
    InjectedFileFaults::Then then;
    bool listed_twice;
};

// Names each parameter readably in failure output.
void PrintTo(const EraseStop& stop, std::ostream* out) {
    *out << (stop.then == InjectedFileFaults::Then::crash ? "crash" : "failure")
         << (stop.listed_twice ? ", listed twice" : ", listed once");
}

// Stops an erase at each of its file operations in turn, as a crash or a
// failing disk would, then starts again: the profile has its data whole or
// none at all. Listed once, it is listed exactly when its data is whole.
class EraseCrashTest : public ::testing::TestWithParam<EraseStop> {};

// Fault k stops the k-th file operation. The loop ends at the first k whose fault never fires,
// meaning erase finished before it.
TEST_P(EraseCrashTest, TheNextStartFindsTheProfileWholeOrGoneWithAllItsData) {
    // Caps the loop; reaching the cap fails the test.
    constexpr std::size_t most_operations = 200;
    std::size_t kept = 0;
    std::size_t erased = 0;
    std::size_t k = 1;
    for (; k < most_operations; ++k) {
        testing::ImportTree tree;
        if (GetParam().listed_twice) {
            // In the listed-twice case, a second entry for the account goes after the other
            // profile.
            Json list = tree.profile_list();
            list["accounts"].push_back(Json{{"name", "Again"}, {"image", ""}, {"id", account_id}});
            write_whole_file(tree.base() / "dat" / "index.json", compact(list));
        }
        const std::string account_folder = "dat/accounts/" + account_id;
        // Everything outside the account folder and the list, so that erase is shown to touch
        // nothing else.
        const auto outside_before =
            testing::without(testing::without(tree.whole_snapshot(), account_folder), "dat/index.json");
        bool fired = false;
        {
            // Faults are injected only inside this block, so the restart below runs without them.
            InjectedFileFaults faults(k, GetParam().then);
            try {
                // Erase either succeeds or throws, and it may throw only if the fault fired.
                EXPECT_EQ(erase(tree.context()), "success");
            } catch (const std::exception&) {
                EXPECT_TRUE(faults.fired());
            }
            fired = faults.fired();
        }
        // Restarts from index_root, as a new run would.
        tree.start_in("index_root");
        EXPECT_EQ(tree.call("initial_startup_profile"), testing::answer("set")) << k;
        const bool data_kept = fs::exists(tree.account() / "dat");
        if (data_kept) {
            ++kept;
            // Kept data must match the settings and backups from before the erase exactly.
            EXPECT_EQ(tree.settings_snapshot(), tree.old_settings) << k;
            EXPECT_EQ(testing::tree_snapshot(tree.backups()), tree.old_backups) << k;
            EXPECT_EQ(testing::folder_names(tree.account()), (std::vector<std::string>{"dat", "root"})) << k;
        } else {
            ++erased;
            EXPECT_EQ(testing::tree_snapshot(tree.account()), root_only) << k;
        }
        // The list held the other profile and this one, once or twice.
        const std::size_t listed = tree.profile_list()["accounts"].size();
        // Listed twice, erase drops only the first entry. Three entries may remain only with the
        // data kept, while two mean the first entry went, whatever became of the data.
        if (GetParam().listed_twice)
            EXPECT_TRUE(listed == 2 || (listed == 3 && data_kept)) << k;
        else
            EXPECT_EQ(listed, data_kept ? 2u : 1u) << k;
        EXPECT_EQ(testing::without(testing::without(tree.whole_snapshot(), account_folder), "dat/index.json"),
                  outside_before)
            << k;
        if (!fired) break;
    }
    // At least one stop must keep the data and more than one must erase it, the last being the run
    // with no fault, so both outcomes are reached.
    ASSERT_LT(k, most_operations);
    EXPECT_GT(kept, 0u);
    EXPECT_GT(erased, 1u);
}

// Crashes and recoverable failures, each with the profile listed once or twice.
INSTANTIATE_TEST_SUITE_P(StopKinds, EraseCrashTest,
                         ::testing::Values(EraseStop{InjectedFileFaults::Then::crash, false},
                                           EraseStop{InjectedFileFaults::Then::recover, false},
                                           EraseStop{InjectedFileFaults::Then::crash, true},
                                           EraseStop{InjectedFileFaults::Then::recover, true}),
                         [](const auto& info) {
                             // Gives names such as CrashListedOnce.
                             return std::string(info.param.then == InjectedFileFaults::Then::crash ? "Crash"
                                                                                                   : "Failure") +
                                    (info.param.listed_twice ? "ListedTwice" : "ListedOnce");
                         });

}  // namespace
}  // namespace tq

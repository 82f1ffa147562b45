/*
 * Checks that erasing the entered profile removes its data folder and drops its entry from the
 * profile list. It also checks that a list that cannot be read stops the erase before anything
 * changes. Each test uses the fixture to build an entered account and writes a list. It then calls
 * erase or remove_profile_data with the fixture's context. Finally it compares the rewritten list
 * text, the folders left under the account and the working directory.
 */
#include "archive/profile_removal.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "data/account_records.hpp"
#include "support/account_fixture.hpp"
#include "support/tree_snapshot.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::account_id;

// Builds one list entry as compact JSON text with an empty image, so expected list text can be
// compared byte for byte with what erase writes back.
std::string entry(const std::string& name, const std::string& id) {
    return R"({"name":")" + name + R"(","image":"","id":")" + id + "\"}";
}

class EraseTest : public ::testing::Test {
protected:
    // Every test starts with the fixture's account already entered.
    EraseTest() { tree.enter_account(); }

    // An entered profile with its data, under the given profile list.
    void enter(const std::string& list) {
        write_whole_file(list_path(), list);
        write_account_defaults(tree.context());
    }
    [[nodiscard]] fs::path list_path() const { return tree.base() / "dat" / "index.json"; }
    [[nodiscard]] const fs::path& working_directory() { return tree.context().working_directory.current(); }
    void expect_data_removed() {
        // After removal only an empty "root" folder stays under the account, and the working
        // directory is back at the base folder.
        EXPECT_EQ(testing::folder_names(tree.account()), std::vector<std::string>{"root"});
        EXPECT_TRUE(fs::is_empty(tree.root()));
        EXPECT_EQ(working_directory(), tree.base());
    }

    testing::AccountFixture tree;
};

TEST_F(EraseTest, AProfileListedTwiceLosesOnlyItsFirstEntry) {
    enter(R"({"accounts":[)" + entry("First", account_id) + "," + entry("Else", "22") + "," +
          entry("Second", account_id) + "]}");
    // Only the first entry whose id matches is dropped; the later duplicate keeps its place, so
    // the list becomes "Else" then "Second".
    EXPECT_EQ(erase(tree.context()), "success");
    EXPECT_EQ(read_whole_file(list_path()),
              R"({"accounts":[)" + entry("Else", "22") + "," + entry("Second", account_id) + "]}");
    expect_data_removed();
}

TEST_F(EraseTest, AProfileMissingFromTheListStillLosesItsDataAndTheListIsRewritten) {
    // The list is spaced out and carries an extra "v" member; the rewrite comes back compact, with
    // "v" kept after "accounts".
    enter(R"({ "accounts" : [ )" + entry("Else", "22") + R"( ], "v": 1 })");
    EXPECT_EQ(erase(tree.context()), "success");
    EXPECT_EQ(read_whole_file(list_path()), R"({"accounts":[)" + entry("Else", "22") + R"(],"v":1})");
    expect_data_removed();
}

TEST_F(EraseTest, AnEntryWithoutIdAfterTheMatchIsNoFailure) {
    // The entry without "id" is kept as it stands and raises no failure.
    enter(R"({"accounts":[)" + entry("Mine", account_id) + R"(,{"name":"no id"}]})");
    EXPECT_EQ(erase(tree.context()), "success");
    EXPECT_EQ(read_whole_file(list_path()), R"({"accounts":[{"name":"no id"}]})");
}

TEST_F(EraseTest, ABadListEndsWithoutAnswerBeforeAnythingIsRemoved) {
    for (const std::string& list :
         std::vector<std::string>{R"({"accounts":{}})", R"({"accounts":[{"id":5},)" + entry("Mine", account_id) + "]}",
                                  std::string("not json")}) {
        // Each bad list is written over a valid setup: "accounts" as an object, an entry whose id
        // is a number ahead of the match, or text that is not JSON. The snapshot after the throw
        // must equal the one before, and the working directory stays at the account's root.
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
    // A "dat.removed" folder left by an earlier removal must be cleared along with the data.
    fs::create_directories(tree.account() / "dat.removed" / "settings");
    EXPECT_EQ(remove_profile_data(tree.context()), "success");
    expect_data_removed();

    // With the data folder already gone, a second removal from the account's root throws and
    // leaves the working directory where it was.
    tree.context().working_directory.move_to("dat/accounts/" + account_id + "/root");
    EXPECT_THROW(static_cast<void>(remove_profile_data(tree.context())), CommandFailure);
    EXPECT_EQ(working_directory(), tree.root());
}

}  // namespace
}  // namespace tq

/*
 * Tests usb_str_setup and usb_str_clone, which write the current account's entry into the key file
 * of each drive named in a {"selected": [...]} request of "letter:label" lines, and
 * remove_key_entry. A DriveFixture plugs the drives, supplies the context the commands run in, and
 * reads back each drive's key file. Setup gives every chosen drive the same new key on each call,
 * while clone copies the entries of the key file on the drive the profile's usb_path names. A
 * command answers "success", answers "fail" when a listed drive cannot be found, or throws
 * CommandFailure on a malformed request, profile or key file.
 */
#include "drives/drive_key_setup.hpp"

#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"
#include "drive_fixture.hpp"
#include "drives/key_file.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

using testing::account_id;
using testing::key_entry;

// Two 64-character ids that stand for other accounts' entries, which setup and clone must keep.
const std::string id_b = std::string(64, 'b');
const std::string id_c = std::string(64, 'c');

// Wraps the lines as {"selected": lines} in compact one-line JSON, the request both commands
// parse.
std::string selection(const Json& lines) { return compact(Json{{"selected", lines}}); }

// Accepts only a string of exactly 1024 lowercase hex digits, so an uppercase digit or any other
// length fails.
bool is_drive_key(const Json& key) {
    return key.is_string() && key.get_ref<const std::string&>().size() == 1024 &&
           key.get_ref<const std::string&>().find_first_not_of("0123456789abcdef") == std::string::npos;
}

class SetupTest : public ::testing::Test {
protected:
    // Plugging A before B lists A as D: and B as E:, which is what lines such as "D:A" and "E:B"
    // rely on.
    SetupTest() {
        drives.plug("A");
        drives.plug("B");
    }

    // These call the commands directly rather than through a driver, so a CommandFailure reaches
    // the test as an exception.
    [[nodiscard]] std::string setup(const Json& lines) { return usb_str_setup(selection(lines), drives.context()); }
    [[nodiscard]] std::string clone(const Json& lines) { return usb_str_clone(selection(lines), drives.context()); }

    testing::DriveFixture drives;
};

// With no key file present, setup creates one holding only {"accounts":[entry]}. B's entries equal
// A's, so one key is made per call and shared by every drive.
TEST_F(SetupTest, GivesEveryChosenDriveTheSameNewKeyInAFreshFile) {
    EXPECT_EQ(setup({"D:A", "E:B"}), "success");
    const Json on_a = drives.key_entries("A");
    ASSERT_EQ(on_a.size(), 1u);
    EXPECT_EQ(on_a[0].at("id"), account_id);
    EXPECT_TRUE(is_drive_key(on_a[0].at("key")));
    EXPECT_EQ(drives.key_entries("B"), on_a);
    EXPECT_EQ(drives.read_key_file("A"), compact(Json{{"accounts", on_a}}));
}

// The old file has unknown members "v" and "w", an entry with a numeric id, and the account's
// entry in the middle. The old entry is dropped and a new one is appended at index 3, with
// everything else kept in its order. A second setup gives a different key and still leaves four
// entries.
TEST_F(SetupTest, ReplacesTheAccountsEntryAndKeepsOthersAndOtherKeys) {
    drives.write_key_file("A", R"({ "v" : 2, "accounts" : [ {"id":")" + id_b + R"(","key":"kb"},)" +
                                   compact(key_entry(account_id, "old")) + "," + compact(key_entry(id_c, "kc")) +
                                   R"(,{"id":7}], "w":[] })");
    EXPECT_EQ(setup({"D:A"}), "success");
    const Json file = read_json_text(drives.read_key_file("A"));
    const std::string new_key = file.at("accounts").at(3).at("key");
    EXPECT_EQ(compact(file), R"({"v":2,"accounts":[)" + compact(key_entry(id_b, "kb")) + "," +
                                 compact(key_entry(id_c, "kc")) + R"(,{"id":7},)" +
                                 compact(key_entry(account_id, new_key)) + R"(],"w":[]})");
    EXPECT_TRUE(is_drive_key(Json(new_key)));
    EXPECT_EQ(setup({"D:A"}), "success");
    EXPECT_NE(drives.key_entries("A").at(3).at("key"), new_key);
    EXPECT_EQ(drives.key_entries("A").size(), 4u);
}

// A repeated line and a lowercase letter name the same drive, so A ends with one entry and the
// unchosen B gets no key file.
TEST_F(SetupTest, TheSameDriveTwiceEndsWithOneEntry) {
    EXPECT_EQ(setup({"D:A", "D:A", "d:A"}), "success");
    EXPECT_EQ(drives.key_entries("A").size(), 1u);
    EXPECT_TRUE(is_missing(drives.key_file("B")));
}

// Each unfindable line sits between A and B. A is written before it, the answer is "fail", and B
// after it keeps its text exactly.
TEST_F(SetupTest, ADriveThatCannotBeFoundFailsAfterTheEarlierOnes) {
    drives.write_key_file("B", R"({"accounts":[]})");
    for (const std::string missing : {"G:GONE", "C:", "..", "/t", "\xc3\xa9"}) {
        // Removing A's key file at the start of each round shows that the one entry found
        // afterwards was written in that round.
        std::filesystem::remove(drives.key_file("A"));
        EXPECT_EQ(setup({"D:A", missing, "E:B"}), "fail") << missing;
        EXPECT_EQ(drives.key_entries("A").size(), 1u);
        EXPECT_EQ(drives.read_key_file("B"), R"({"accounts":[]})");
    }
}

// An empty selection still answers "success" but creates no key file.
TEST_F(SetupTest, AnEmptySelectionTouchesNothing) {
    EXPECT_EQ(setup(Json::array()), "success");
    EXPECT_TRUE(is_missing(drives.key_file("A")));
}

// A malformed request throws instead of answering "fail". When a bad line follows "D:A", A already
// holds its one entry, so lines before the bad one stay applied.
TEST_F(SetupTest, EndsWithoutAnswerOnABadSelectionKeepingWhatWasWritten) {
    for (const std::string data : {"", "{", "[]", R"({"selected":"D:"})", R"({"other":[]})"})
        EXPECT_THROW((void)usb_str_setup(data, drives.context()), CommandFailure) << data;
    for (const Json& bad : {Json("D"), Json(""), Json(4), Json(nullptr), Json("D\xc3\xa9"), Json("\xe2\x82\xac")}) {
        EXPECT_THROW((void)setup({"D:A", bad}), CommandFailure) << bad.dump();
        EXPECT_EQ(drives.key_entries("A").size(), 1u);
    }
}

// The broken files are invalid JSON, a non-array "accounts", and a top level that is not an
// object. Setup throws, leaves the text unchanged, and afterwards the file has owner write
// permission again, although the test had left it owner-read only.
TEST_F(SetupTest, EndsWithoutAnswerOnAKeyFileThatIsNoneLeavingItWritable) {
    for (const std::string broken : {"{", R"({"accounts":7})", "[]"}) {
        drives.write_key_file("A", broken);
        std::filesystem::permissions(drives.key_file("A"), std::filesystem::perms::owner_read);
        EXPECT_THROW((void)setup({"D:A"}), CommandFailure) << broken;
        EXPECT_EQ(drives.read_key_file("A"), broken);
        EXPECT_TRUE((std::filesystem::status(drives.key_file("A")).permissions() &
                     std::filesystem::perms::owner_write) != std::filesystem::perms::none);
    }
}

// Step k makes the k-th file step fail. For steps 1 to 4 the old file stays byte for byte. At step
// 5 the rename is already done, so the file holds the old entry plus the account's new one.
TEST_F(SetupTest, AWriteCutOffAtAnyStepLeavesAWholeKeyFile) {
    const std::string old_file = compact(Json{{"accounts", {key_entry(id_b, "kb")}}});
    // create, write, sync, rename, sync folder
    constexpr std::size_t steps = 5;
    for (std::size_t step = 1; step <= steps; ++step) {
        drives.write_key_file("A", old_file);
        {
            // The scope ends the fault injection before the test reads any file back.
            const InjectedFileFaults cut(step, InjectedFileFaults::Then::recover);
            EXPECT_THROW((void)setup({"D:A"}), CommandFailure);
        }
        const Json entries = drives.key_entries("A");
        if (step == steps) {
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[1].at("id"), account_id);
        } else {
            EXPECT_EQ(drives.read_key_file("A"), old_file);
        }
        // A count of one means no temporary file is left beside the key file.
        const std::filesystem::directory_iterator volume(drives.key_file("A").parent_path());
        EXPECT_EQ(std::distance(begin(volume), end(volume)), 1);
    }
}

// usb_path "E:" makes B the source. C's own account entry "A old" is removed, its other entry
// stays first, and all of B's entries follow in B's order. C's top-level "n" survives, and A,
// which had no file, ends with B's entries.
TEST_F(SetupTest, CloneMovesTheSourceEntriesToTheEndOfEachChosenFile) {
    drives.plug("C");
    drives.write_profile("settings", R"({"usb_path":"E:"})");
    drives.write_key_file("B", compact(Json{{"accounts", {key_entry(account_id, "A new"), key_entry(id_b, "B")}}}));
    drives.write_key_file(
        "C", compact(Json{{"n", 1}, {"accounts", {key_entry(account_id, "A old"), key_entry(id_c, "C")}}}));
    EXPECT_EQ(clone({"F:C", "D:A"}), "success");
    EXPECT_EQ(
        drives.read_key_file("C"),
        compact(Json{{"n", 1},
                     {"accounts", {key_entry(id_c, "C"), key_entry(account_id, "A new"), key_entry(id_b, "B")}}}));
    EXPECT_EQ(drives.key_entries("A"), drives.key_entries("B"));
}

// Of the two source entries with id_b, only the later one reaches A.
TEST_F(SetupTest, CloneKeepsTheLaterOfTwoSourceEntriesWithOneId) {
    drives.write_profile("settings", R"({"usb_path":"E:"})");
    drives.write_key_file("B", compact(Json{{"accounts", {key_entry(id_b, "1"), Json{{"id", id_b}, {"x", 2}}}}}));
    EXPECT_EQ(clone({"D:A"}), "success");
    EXPECT_EQ(drives.key_entries("A"), Json::array({Json{{"id", id_b}, {"x", 2}}}));
}

// Each profile fails to name a usable source: an empty letter, an unplugged letter, a non-string
// path, no path, or no object. Then a valid source without a key file also throws, and A never
// gets a file.
TEST_F(SetupTest, CloneWithoutASourceEndsWithoutAnswerAndTouchesNoDrive) {
    for (const std::string profile : {R"({"usb_path":""})", R"({"usb_path":"F:"})", R"({"usb_path":5})", "{}", "[]"}) {
        drives.write_profile("settings", profile);
        EXPECT_THROW((void)clone({"D:A"}), CommandFailure) << profile;
    }
    drives.write_profile("settings", R"({"usb_path":"E:"})");
    EXPECT_THROW((void)clone({"D:A"}), CommandFailure);  // no key file on E:
    EXPECT_TRUE(is_missing(drives.key_file("A")));
}

// A is both the source and the first destination. The unplugged F: gives "fail", E:B after it is
// never written, and A's entries stay as they were.
TEST_F(SetupTest, CloneFailsAtADriveThatCannotBeFound) {
    drives.write_profile("settings", R"({"usb_path":"D:"})");
    drives.write_key_file("A", compact(Json{{"accounts", {key_entry(id_b, "B")}}}));
    EXPECT_EQ(clone({"D:A", "F:", "E:B"}), "fail");
    EXPECT_TRUE(is_missing(drives.key_file("B")));
    EXPECT_EQ(drives.key_entries("A"), Json::array({key_entry(id_b, "B")}));
}

// A source entry with a numeric id copies into a drive with no file. Once B holds that entry, a
// second clone into B throws. With "accounts" an object, an empty selection still succeeds but a
// selection with a destination throws.
TEST_F(SetupTest, CloneNeedsTextIdsOnlyWhereTheDestinationHoldsEntries) {
    drives.write_profile("settings", R"({"usb_path":"D:"})");
    drives.write_key_file("A", R"({"accounts":[{"id":1}]})");
    EXPECT_EQ(clone({"E:B"}), "success");
    EXPECT_EQ(drives.read_key_file("B"), R"({"accounts":[{"id":1}]})");
    EXPECT_THROW((void)clone({"E:B"}), CommandFailure);
    drives.write_key_file("A", R"({"accounts":{}})");
    EXPECT_EQ(clone(Json::array()), "success");
    EXPECT_THROW((void)clone({"E:B"}), CommandFailure);
}

// Given the fixture's working directory, remove_key_entry drops both entries whose id is the
// string account_id. It keeps the array id that contains it, the bare 3, and id_b's entry, in
// their order.
TEST(RemoveKeyEntry, LeavesOutOnlyTheCurrentAccountsTextIds) {
    testing::DriveFixture drives;
    Json entries = {key_entry(id_b, "1"), key_entry(account_id, "2"), Json{{"id", Json::array({account_id})}}, Json(3),
                    key_entry(account_id, "4")};
    remove_key_entry(entries, drives.context().working_directory);
    EXPECT_EQ(entries, Json::array({key_entry(id_b, "1"), Json{{"id", Json::array({account_id})}}, Json(3)}));
}

}  // namespace
}  // namespace tq

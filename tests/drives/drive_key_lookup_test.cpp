/*
 * Tests usb_str_scan, which looks up the account's key on plugged drives. It reads profile.json
 * from the chosen folder and answers 0 unless the profile asks for a key with the integer 1.
 * Otherwise it lists the drives in order, reads each key file and takes the first entry whose id
 * is exactly the account's text. On a match it writes usb_path and usb_label into the profile,
 * then answers the key. No drive or no match answers fail; a bad folder, profile, key file or
 * listing ends in CommandFailure.
 */
#include "drives/drive_key_lookup.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"
#include "drive_fixture.hpp"
#include "platform/drive_listing.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

using testing::account_id;
using testing::key_entry;

const std::string other_id = std::string(64, 'b');

// extra is spliced after the array; for example, ,"note":"kept" gives
// {"accounts":[...],"note":"kept"}.
std::string key_file_of(const std::vector<Json>& entries, const std::string& extra = "") {
    return R"({"accounts":)" + compact(Json(entries)) + extra + "}";
}

// Counts the listings made, to show where none is.
class CountingListing final : public DriveListing {
public:
    int listings = 0;

protected:
    std::vector<RemovableVolume> volumes() override {
        // Counts each call and reports no volumes, so any listing shows as a nonzero count.
        ++listings;
        return {};
    }
};

class LookupTest : public ::testing::Test {
protected:
    [[nodiscard]] std::string scan(const std::string& folder = "settings") {
        return usb_str_scan(folder, drives.context());
    }

    testing::DriveFixture drives;
};

TEST_F(LookupTest, AnswersZeroWithoutAListingUnlessTheIntegerOneAsksForAKey) {
    auto listing = std::make_shared<CountingListing>();
    drives.context().services.drives = listing;
    // 1.0, "1", true and 2 all answer 0, as do a profile that is an array or a number; the profile
    // is never rewritten.
    for (const std::string profile :
         {R"({"hardware_key":0})", "{}", R"({"hardware_key":1.0})", R"({"hardware_key":"1"})",
          R"({"hardware_key":true})", R"({"hardware_key":2})", "[1]", "1"}) {
        drives.write_profile("settings", profile);
        EXPECT_EQ(scan(), "0") << profile;
        EXPECT_EQ(drives.read_profile("settings"), profile);
    }
    EXPECT_EQ(listing->listings, 0);
}

TEST_F(LookupTest, NoDriveGivesFailWithoutReadingAKeyFile) {
    EXPECT_EQ(scan(), "fail");
    drives.plug("EMPTY");
    // A plugged drive without a key file gives fail, and no key file is created.
    EXPECT_EQ(scan(), "fail");
    EXPECT_TRUE(is_missing(drives.key_file("EMPTY")));
    EXPECT_EQ(drives.read_profile("settings"), R"({"id":"x","hardware_key":1,"usb_path":""})");
}

TEST_F(LookupTest, FirstDriveInListingOrderAndFirstEntryWinAndAreRecorded) {
    drives.plug("A");
    drives.plug("B");
    drives.plug("C");
    drives.write_key_file("A", key_file_of({key_entry(other_id, "k0")}, R"(,"note":"kept")"));
    // A's only entry is another id and B's first item is not an object, so the match is B's k1; k2
    // and C's k3 go unused.
    drives.write_key_file("B", key_file_of({Json(7), key_entry(account_id, "k1"), key_entry(account_id, "k2")}));
    drives.write_key_file("C", key_file_of({key_entry(account_id, "k3")}));
    drives.write_profile("settings", "{ \"hardware_key\" : 1 , \"usb_path\":\"Z:\", \"x\":[1, 2] }");
    EXPECT_EQ(scan(), "k1");
    // The profile is rewritten compactly: usb_path is replaced in place with B's drive text E:,
    // since B comes after A's D: in name order, and usb_label is appended.
    EXPECT_EQ(drives.read_profile("settings"), R"({"hardware_key":1,"usb_path":"E:","x":[1,2],"usb_label":"B"})");
    // A's key file is left byte for byte, its extra key included.
    EXPECT_EQ(drives.read_key_file("A"), key_file_of({key_entry(other_id, "k0")}, R"(,"note":"kept")"));
}

TEST_F(LookupTest, AppendsAMissingDrivePathAndUsesTheChosenFolder) {
    drives.plug("A");
    drives.write_key_file("A", key_file_of({key_entry(account_id, "key")}));
    drives.write_profile("switch", R"({"hardware_key":1,"grid":5})");
    EXPECT_EQ(scan("switch"), "key");
    // A missing usb_path is appended before usb_label, and the settings profile stays untouched.
    EXPECT_EQ(drives.read_profile("switch"), R"({"hardware_key":1,"grid":5,"usb_path":"D:","usb_label":"A"})");
    EXPECT_EQ(drives.read_profile("settings"), R"({"id":"x","hardware_key":1,"usb_path":""})");
}

TEST_F(LookupTest, OnlyEntriesWhoseIdIsTheAccountsTextMatch) {
    drives.plug("A");
    drives.write_key_file("A", key_file_of({Json{{"id", Json::array({account_id})}, {"key", "list"}},
                                            Json{{"key", "no id"}}, key_entry(account_id + " ", "longer")}));
    EXPECT_EQ(scan(), "fail");
    EXPECT_EQ(drives.read_profile("settings"), R"({"id":"x","hardware_key":1,"usb_path":""})");
}

TEST_F(LookupTest, EndsWithoutAnswerOnAnythingElse) {
    // Only settings and switch are accepted as folders.
    for (const std::string folder : {"Settings", "back_file", "../dat/settings", ""})
        EXPECT_THROW((void)scan(folder), CommandFailure) << folder;
    EXPECT_THROW((void)scan("switch"), CommandFailure);  // no profile there
    drives.write_profile("settings", "{not json");
    EXPECT_THROW((void)scan(), CommandFailure);
}

TEST_F(LookupTest, AnInvalidKeyFileEndsTheLookupBeforeLaterDrives) {
    drives.plug("A");
    drives.plug("B");
    drives.write_key_file("B", key_file_of({key_entry(account_id, "key")}));
    // Each text on A is unparseable, or has no accounts array, or is not valid UTF-8; the lookup
    // throws before reaching B's valid entry.
    for (const std::string broken : {"{", R"({"accounts":{}})", R"({"other":[]})", "[]", "\xff"}) {
        drives.write_key_file("A", broken);
        EXPECT_THROW((void)scan(), CommandFailure) << broken;
    }
    std::filesystem::remove(drives.key_file("A"));
    // A folder where A's key file should be; only that some exception is thrown is checked.
    std::filesystem::create_directory(drives.key_file("A"));
    EXPECT_ANY_THROW((void)scan());
    EXPECT_EQ(drives.read_profile("settings"), R"({"id":"x","hardware_key":1,"usb_path":""})");
}

TEST_F(LookupTest, AKeyThatIsNoTextEndsWithoutAnswerAfterTheProfileIsWritten) {
    drives.plug("A");
    drives.write_key_file("A", key_file_of({Json{{"id", account_id}, {"key", 5}}}));
    EXPECT_THROW((void)scan(), CommandFailure);
    // The profile already records drive A although the key is not text, so the profile is written
    // before the key is checked.
    EXPECT_EQ(drives.read_profile("settings"), R"({"id":"x","hardware_key":1,"usb_path":"D:","usb_label":"A"})");
}

TEST_F(LookupTest, EndsWithoutAnswerWhenTheListingCannotBeMade) {
    // With no drive service there is nothing to list, and the lookup ends without an answer.
    drives.context().services.drives.reset();
    EXPECT_THROW((void)scan(), CommandFailure);
}

}  // namespace
}  // namespace tq

// A profile's name and picture reach profile.json, which a back-up holds only
// up to the archive's small-record limit. The commands that store them keep
// every record within it, through the headless driver.
#include "core/json_text.hpp"
#include "data/account_records.hpp"
#include "support/account_fixture.hpp"
#include "support/test_services.hpp"
#include "support/tree_snapshot.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

namespace tq::testing {
namespace {

namespace fs = std::filesystem;

// A text that brings the compact record to exactly size bytes when it is
// put under key.
void fill_to(Json& record, const std::string& key, std::uint64_t size) {
    record[key] = "";
    record[key] = std::string(size - compact(record).size(), 'A');
}

TEST(ProfileBounds, TheRoomHoldsEveryValueBesidesNameAndPictureAtItsLongest) {
    CountingRandomSource random;
    Json record = default_profile_settings(account_id, {}, random);
    const Json longest_values = {
        {"account", false},
        {"config", false},
        {"set", false},
        {"set_new_pass", false},
        {"iv", std::string(128, 'f')},
        {"tag", std::string(32, 'f')},
        {"len", std::numeric_limits<std::uint64_t>::max()},
        {"mask_one", std::string(156, '9')},
        {"mask_two", std::string(156, '9')},
        // About the longest grid size whose file name a file system takes.
        {"grid", std::vector<int>(120, 0)},
        {"hardware_key", 1},
        {"usb_path", "ZZ:"},
        {"extensionVer", std::numeric_limits<std::uint64_t>::max()},
    };
    for (const auto& [key, value] : longest_values.items()) record[key] = value;
    EXPECT_LT(compact(record).size(), profile_values_room);
}

// Where the bytes go: a list entry's field, or a key of the stored record
// that the entry leaves as it is.
struct BoundCase {
    const char* what;
    const char* key;
    bool in_entry;
    std::uint64_t beyond;
};

void PrintTo(const BoundCase& item, std::ostream* out) { *out << item.what; }

class ChangeProfileBoundTest : public ::testing::TestWithParam<BoundCase> {
protected:
    ChangeProfileBoundTest() {
        folder.enter_account_with_grid();
        Json record = folder.profile();
        record.update({{"account", true}, {"config", true}, {"grid", 4}});
        folder.write_profile(compact(record));
        folder.start_in("index_root");
    }
    AccountFixture folder;
};

// A record that fits is stored, and the back-up it is in imports; one byte
// more refuses the change before anything is written.
TEST_P(ChangeProfileBoundTest, AProfileAtItsBoundIsBackedUpAndOneByteMoreIsRefused) {
    const BoundCase& item = GetParam();
    Json entry = {{"name", "Ann"}, {"image", "data:image/png;base64,AA=="}, {"id", account_id}};
    Json record = folder.profile();
    if (item.in_entry) {
        fill_to(entry, item.key, largest_profile_entry + item.beyond);
    } else {
        record.update({{"name", entry["name"]}, {"image", entry["image"]}});
        fill_to(record, item.key, largest_profile_record + item.beyond);
        folder.write_profile(compact(record));
    }
    const std::string list = compact(Json{{"accounts", Json::array({entry})}});
    const TreeSnapshot before = tree_snapshot(folder.base());

    if (item.beyond > 0) {
        EXPECT_EQ(folder.call("change_profile", list), no_answer);
        EXPECT_TRUE(tree_snapshot(folder.base()) == before);
        return;
    }
    ASSERT_EQ(folder.call("change_profile", list), answer("success"));
    EXPECT_EQ(folder.read("dat/index.json"), list);
    const std::string stored = folder.profile_text();
    EXPECT_EQ(read_json_text(stored)[item.key], (item.in_entry ? entry : record)[item.key]);
    ASSERT_EQ(folder.call("select_profile", account_id), answer("success"));
    ASSERT_EQ(folder.call("initial_startup"), answer("old"));
    ASSERT_EQ(folder_names(folder.backups()).size(), 1u);
    folder.write_profile("{}");
    EXPECT_EQ(folder.call("account_recover"), answer("success"));
    EXPECT_EQ(folder.profile_text(), stored);
}

INSTANTIATE_TEST_SUITE_P(Records, ChangeProfileBoundTest,
                         ::testing::Values(BoundCase{"PictureAtTheEntryBound", "image", true, 0},
                                           BoundCase{"PictureOneByteBeyond", "image", true, 1},
                                           BoundCase{"NameOneByteBeyond", "name", true, 1},
                                           BoundCase{"OtherValuesAtTheRecordBound", "padding", false, 0},
                                           BoundCase{"OtherValuesOneByteBeyond", "padding", false, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

// An entry for a profile never entered is bounded too, as the list itself.
TEST(ChangeProfileBound, AnEntryOfAProfileNeverEnteredIsBoundedAsWell) {
    AccountFixture folder;
    Json entry = {{"name", "Bo"}, {"image", ""}, {"id", std::string(64, 'b')}};
    fill_to(entry, "image", largest_profile_entry + 1);
    const std::string list = compact(Json{{"accounts", Json::array({entry})}});
    const std::string before = folder.listing();
    EXPECT_EQ(folder.call("change_profile", list), no_answer);
    EXPECT_EQ(folder.read("dat/index.json"), R"({"accounts":[]})");
    EXPECT_EQ(folder.listing(), before);
}

// A list an earlier version stored may carry a larger picture: a profile
// entered with it gets it as long as its record fits, and otherwise no
// default file, so that it has no record that no back-up could hold.
TEST(WriteAccountDefaultsBound, TheDefaultRecordIsBoundedBeforeAnyFileIsWritten) {
    for (const std::uint64_t beyond : {std::uint64_t{0}, std::uint64_t{1}}) {
        CountingRandomSource same_stream;
        Json record = default_profile_settings(account_id, {"Ann", ""}, same_stream);
        fill_to(record, "image", largest_profile_record + beyond);
        const Json entry = {{"name", "Ann"}, {"image", record["image"]}, {"id", account_id}};
        ASSERT_GT(compact(entry).size(), largest_profile_entry);
        AccountFixture folder(compact(Json{{"accounts", Json::array({entry})}}));
        folder.enter_account();
        if (beyond > 0) {
            EXPECT_EQ(folder.call("initial_startup"), no_answer);
            EXPECT_TRUE(fs::is_empty(folder.settings()));
        } else {
            EXPECT_EQ(folder.call("initial_startup"), answer("new"));
            EXPECT_EQ(folder.profile_text(), compact(record));
        }
    }
}

}  // namespace
}  // namespace tq::testing

// Changes of login on a profile that asks for a drive key, through the
// headless driver, with drives plugged and pulled between the calls: the
// key set up during the change waits beside the one the vault is sealed
// under until the change is committed.
#include "core/files.hpp"
#include "drives/key_file.hpp"
#include "login_life.hpp"
#include "support/file_writing.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

using testing::answer_line;
using testing::LoginLife;
using testing::parsed_answer;
using testing::picks;

const std::vector<std::string> old_grid = testing::grid_pictures(3, 8);
const std::vector<std::string> new_grid = testing::grid_pictures(4, 9);
const std::vector<std::string> old_picks = picks(old_grid, {0, 3, 6, 7});
const std::vector<std::string> new_picks = picks(new_grid, {15, 1, 9, 4, 12});
const std::string record = R"({"passwords":[],"notes":[{"secure":"1","text":"kept"}]})";

std::string selection(const Json& lines) { return compact(Json{{"selected", lines}}); }

Json only_entry(const std::string& key) { return Json::array({Json{{"id", testing::life_account_id}, {"key", key}}}); }

// A drive-key profile with a saved record, its key set up on the drive
// "OLD" before the first login, and a change opened with the new grid
// saved, the editor asking for a drive key again.
class DriveKeyChange : public ::testing::Test {
protected:
    void SetUp() override {
        plug("OLD");
        ASSERT_EQ(life.call("usb_str_setup", selection({"D:OLD"})), answer_line("success"));
        old_key = life.key_entries("OLD").at(0).at("key");
        ASSERT_EQ(parsed_answer(life.login("settings", old_picks))["mode"], "FIRST");
        ASSERT_EQ(life.call("save_user_data", record), answer_line("success"));
        ASSERT_TRUE(read_json_text(life.call("new_pass_gen")).contains("answer"));
        ASSERT_EQ(life.save_grid(new_grid, 1), answer_line("success"));
    }

    void plug(const std::string& label) const { std::filesystem::create_directory(life.drives_folder() / label); }

    LoginLife life{old_grid, 1};
    std::string old_key;
};

// The user plugs in a second stick, which takes the first letter, and
// picks both from the new list; the current grid still needs the old key.
TEST_F(DriveKeyChange, TheOldGridOpensWithTheOldKeyUntilTheCommitAndTheNewGridWithTheNewOneAfter) {
    plug("NEW");
    ASSERT_EQ(life.call("usb_str_regscan"), answer_line(R"(["D:NEW","E:OLD"])"));
    ASSERT_EQ(life.call("usb_str_setup", selection({"D:NEW", "E:OLD"})), answer_line("success"));
    const Json on_old = life.key_entries("OLD");
    ASSERT_EQ(on_old.size(), 2u);
    EXPECT_EQ(on_old[0], only_entry(old_key)[0]);
    const std::string new_key = on_old[1].at("key");
    EXPECT_NE(new_key, old_key);
    EXPECT_EQ(on_old[1], Json({{"id", testing::life_account_id + ".pending"}, {"key", new_key}}));
    EXPECT_EQ(life.key_entries("NEW"), Json::array({on_old[1]}));

    EXPECT_EQ(life.login("settings", old_picks), answer_line("second_pass"));
    EXPECT_EQ(life.login("switch", new_picks), answer_line("done"));
    EXPECT_EQ(life.key_entries("OLD"), only_entry(new_key));
    EXPECT_EQ(life.key_entries("NEW"), only_entry(new_key));

    life.unplug("OLD");
    const Json opened = parsed_answer(life.login("settings", new_picks));
    EXPECT_EQ(opened["mode"], "NORM");
    EXPECT_EQ(opened["data"], record);
    EXPECT_EQ(life.profile()["usb_path"], "D:");
    EXPECT_EQ(life.profile()["usb_label"], "NEW");
    EXPECT_EQ(life.login("settings", old_picks), answer_line("incorrect"));
}

// A kill after the commit wrote the profile and before it rewrote the
// drive leaves the new key pending beside the old one: the new grid opens
// with it, and the next change first makes it the account's key, which
// that change's current grid needs.
TEST_F(DriveKeyChange, ACommitCutOffBeforeTheDriveWasRewrittenOpensAndTheNextChangeGoesThrough) {
    ASSERT_EQ(life.call("usb_str_setup", selection({"D:OLD"})), answer_line("success"));
    const std::string cut_off_drive = read_record(life.drives_folder() / "OLD" / key_file_suffix);
    const std::string new_key = life.key_entries("OLD").at(1).at("key");
    ASSERT_EQ(life.login("settings", old_picks), answer_line("second_pass"));
    ASSERT_EQ(life.login("switch", new_picks), answer_line("done"));
    write_whole_file(life.drives_folder() / "OLD" / key_file_suffix, cut_off_drive);

    EXPECT_EQ(parsed_answer(life.login("settings", new_picks))["data"], record);
    EXPECT_EQ(life.login("settings", old_picks), answer_line("incorrect"));
    ASSERT_TRUE(read_json_text(life.call("new_pass_gen")).contains("answer"));
    EXPECT_EQ(life.key_entries("OLD"), only_entry(new_key));
    ASSERT_EQ(life.save_grid(new_grid, 1), answer_line("success"));
    EXPECT_EQ(life.login("settings", new_picks), answer_line("second_pass"));
    EXPECT_EQ(life.login("switch", new_picks), answer_line("done"));
    EXPECT_EQ(parsed_answer(life.login("settings", new_picks))["data"], record);
}

}  // namespace
}  // namespace tq

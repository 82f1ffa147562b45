// Whole profile lives through the headless driver, from an empty start
// folder: the first login, the logins after it, and the drive key.
#include "core/files.hpp"
#include "login/login_material.hpp"
#include "login/login_state.hpp"
#include "login_life.hpp"
#include "login_samples.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

using testing::answer_line;
using testing::LoginLife;
using testing::parsed_answer;
using testing::picks;
using testing::slots_of;

const std::vector<std::string> grid = testing::grid_pictures(3, 1);

TEST(ImageGridLogin, FirstLoginThenLoginsInAnyOrderAndTheRecordSavedBetween) {
    LoginLife life(grid, 0);
    const std::string plain_vault = read_record(life.settings() / "credentials.json");
    const Json before = life.profile();

    const Json first = parsed_answer(life.login("settings", picks(grid, {0, 4, 8, 2})));
    EXPECT_EQ(first["mode"], "FIRST");
    EXPECT_EQ(first["data"], compact(read_json_text(plain_vault)));
    const Json vault_file = read_json_text(read_record(life.settings() / "credentials.json"));
    ASSERT_EQ(vault_file.size(), 1u);
    EXPECT_TRUE(vault_file["data"].is_string());
    const Json after = life.profile();
    EXPECT_EQ(after["set"], true);
    EXPECT_EQ(after["extensionVer"], before["extensionVer"].get<int>() + 1);
    EXPECT_NE(after["iv"], before["iv"]);
    EXPECT_NE(after["tag"], before["tag"]);
    EXPECT_EQ(after["len"], first["data"].get<std::string>().size());
    const std::vector<std::string> keys = slots_of(life.storage());
    EXPECT_EQ(read_json_text(keys[3])["iterations"], 2500);

    const std::string record =
        R"({"passwords":[],"notes":[{"secure":"1","text":"kept"},{"secure":"0","text":"open"}]})";
    ASSERT_EQ(life.call("save_user_data", record), answer_line("success"));
    const Json saved = life.profile();

    const Json again = parsed_answer(life.login("settings", picks(grid, {2, 8, 0, 4})));
    EXPECT_EQ(again["mode"], "NORM");
    EXPECT_EQ(again["data"], record);
    EXPECT_EQ(slots_of(life.storage()), keys);

    // The same picture twice is other material than the four pictures:
    // "incorrect", and no slot keeps a key, neither those pictures' nor the
    // last login's.
    EXPECT_EQ(life.login("settings", picks(grid, {0, 4, 8, 0})), answer_line("incorrect"));
    EXPECT_EQ(slots_of(life.storage()), std::vector<std::string>(4));
    EXPECT_EQ(life.profile(), saved);
}

// A save or a re-seed after a login with the wrong pictures gives no answer
// and writes nothing: the vault stays sealed under the right pictures.
TEST(ImageGridLogin, NoSaveOrReseedAfterAWrongLoginSealsTheVault) {
    LoginLife life(grid, 0);
    const std::vector<std::string> right = picks(grid, {0, 4, 8, 2});
    const std::vector<std::string> wrong = picks(grid, {1, 3, 5, 7});
    ASSERT_EQ(parsed_answer(life.login("settings", right))["mode"], "FIRST");
    const std::string record = R"({"passwords":[],"notes":[{"secure":"1","text":"kept"}]})";
    ASSERT_EQ(life.call("save_user_data", record), answer_line("success"));

    ASSERT_EQ(life.login("settings", wrong), answer_line("incorrect"));
    const auto files = life.files();
    const std::string other = R"({"passwords":[],"notes":[{"secure":"1","text":"sealed under the wrong pictures"}]})";
    for (const char* command : {"save_user_data", "refresh_seed"}) {
        EXPECT_EQ(life.call(command, other), testing::no_answer_line) << command;
        EXPECT_EQ(life.files(), files) << command;
    }
    EXPECT_EQ(life.login("settings", wrong), answer_line("incorrect"));
    const Json opened = parsed_answer(life.login("settings", right));
    EXPECT_EQ(opened["mode"], "NORM");
    EXPECT_EQ(opened["data"], record);
}

TEST(ImageGridLogin, DriveKeyIsTheLastEntryAndItsDriveIsRecordedEvenWhenIncorrect) {
    LoginLife life(grid, 1);
    const std::vector<std::string> kept = {"s0", "s1", "s2", "s3"};
    testing::fill_slots(life.storage(), kept);

    const auto files = life.files();
    EXPECT_EQ(life.login("settings", picks(grid, {1, 2, 3, 4})), answer_line("usb_fail"));
    EXPECT_EQ(life.files(), files);
    EXPECT_EQ(slots_of(life.storage()), kept);

    const std::string key(1024, 'c');
    life.plug_key("STICK", key);
    EXPECT_EQ(parsed_answer(life.login("settings", picks(grid, {1, 2, 3, 4})))["mode"], "FIRST");
    EXPECT_EQ(life.profile()["usb_path"], "D:");
    std::vector<std::string> entries = picks(grid, {1, 2, 3, 4});
    entries.push_back(key);
    const LoginMaterial material = build_login_material(entries);
    const Json state = read_json_text(slots_of(life.storage())[3]);
    EXPECT_EQ(state["iterations"], 2000);
    EXPECT_EQ(state["hash_one_origin"], material.hash_one_origin.decimal());
    EXPECT_EQ(state["full_chunk"], full_chunk_text(material.full_chunk));

    Json profile = life.profile();
    profile["usb_path"] = "";
    life.write_profile(profile);
    EXPECT_EQ(life.login("settings", picks(grid, {1, 2, 3, 5})), answer_line("incorrect"));
    EXPECT_EQ(life.profile()["usb_path"], "D:");
    const std::vector<std::string> after_incorrect = slots_of(life.storage());

    life.unplug("STICK");
    EXPECT_EQ(life.login("settings", picks(grid, {1, 2, 3, 4})), answer_line("usb_fail"));
    EXPECT_EQ(slots_of(life.storage()), after_incorrect);
}

// With no picture picked the drive key is the only entry, cut into pieces
// of 10000 characters. The derivation picks from at least 4 pieces, so a
// key of 1024 characters alone gives no answer; a longer one logs in.
TEST(ImageGridLogin, EmptyPassLogsInOnTheDriveKeyAlone) {
    LoginLife life(grid, 1);
    life.plug_key("STICK", std::string(1024, 'c'));
    const std::vector<std::string> kept = {"s0", "s1", "s2", "s3"};
    testing::fill_slots(life.storage(), kept);
    EXPECT_EQ(life.login("settings", {}), testing::no_answer_line);
    EXPECT_EQ(slots_of(life.storage()), kept);

    life.plug_key("STICK", testing::sample_picture(160000, 7));
    EXPECT_EQ(parsed_answer(life.login("settings", {}))["mode"], "FIRST");
    EXPECT_EQ(read_json_text(slots_of(life.storage())[3])["iterations"], 10000);
    EXPECT_EQ(parsed_answer(life.login("settings", {}))["mode"], "NORM");
}

}  // namespace
}  // namespace tq

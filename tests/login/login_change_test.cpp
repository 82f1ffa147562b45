// Changes of login through the headless driver, and a commit cut short at
// every one of its disk steps.
#include "login/login_change.hpp"

#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"
#include "data/grid_commands.hpp"
#include "login/login_material.hpp"
#include "login/login_state.hpp"
#include "login_life.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::answer_line;
using testing::grid_text;
using testing::LoginLife;
using testing::parsed_answer;
using testing::picks;
using testing::slots_of;

const std::vector<std::string> old_grid = testing::grid_pictures(3, 4);
const std::vector<std::string> new_grid = testing::grid_pictures(4, 5);
const std::vector<std::string> old_picks = picks(old_grid, {0, 3, 6, 7});
const std::vector<std::string> new_picks = picks(new_grid, {15, 1, 9, 4, 12});

std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

std::vector<std::string> key_slots(Storage& storage) {
    std::vector<std::string> slots = slots_of(storage);
    slots.pop_back();
    return slots;
}

TEST(NewPassGen, AnswersTheProfileFromBeforeAndOpensTheChange) {
    LoginLife life(old_grid, 0);
    const std::string before = read_record(life.settings() / "profile.json");
    EXPECT_EQ(life.call("new_pass_gen"), answer_line(before));
    Json expected = read_json_text(before);
    expected["config"] = false;
    expected["set_new_pass"] = true;
    EXPECT_EQ(read_record(life.settings() / "profile.json"), compact(expected));
    EXPECT_EQ(life.call("new_pass_gen"), answer_line(compact(expected)));
    EXPECT_EQ(read_record(life.settings() / "profile.json"), compact(expected));
}

TEST(LoginChange, NewGridOfAnotherSizeOpensTheUnchangedRecordAndTheOldOneNoLonger) {
    LoginLife life(old_grid, 0);
    ASSERT_EQ(parsed_answer(life.login("settings", old_picks))["mode"], "FIRST");
    const std::vector<std::string> keys = key_slots(life.storage());
    const std::string record = R"({"passwords":[],"notes":[{"secure":"1","text":"kept"}]})";
    ASSERT_EQ(life.call("save_user_data", record), answer_line("success"));
    write_whole_file(life.settings() / "7matrix.json", "a grid of another size");

    ASSERT_EQ(read_json_text(life.call("new_pass_gen")).contains("answer"), true);
    ASSERT_EQ(life.save_grid(new_grid, 0), answer_line("success"));
    EXPECT_EQ(life.login("settings", old_picks), answer_line("second_pass"));
    EXPECT_EQ(key_slots(life.storage()), keys);
    const Json opened = life.profile();
    Json pending = read_json_text(read_record(life.switch_folder() / "profile.json"));
    pending.erase("theme");
    pending["usb_path"] = "Q:";
    write_whole_file(life.switch_folder() / "profile.json", compact(pending));

    EXPECT_EQ(life.login("switch", new_picks), answer_line("done"));
    const std::vector<std::string> slots_at_done = slots_of(life.storage());
    const Json committed = life.profile();
    EXPECT_EQ(keys_of(committed), keys_of(opened));
    for (const char* flag : {"account", "config", "set"}) EXPECT_EQ(committed[flag], true) << flag;
    EXPECT_EQ(committed["set_new_pass"], false);
    EXPECT_EQ(committed["grid"], 4);
    EXPECT_TRUE(committed["theme"].is_null());
    EXPECT_EQ(committed["usb_path"], "Q:");
    EXPECT_NE(committed["mask_one"], opened["mask_one"]);
    EXPECT_NE(committed["mask_two"], opened["mask_two"]);
    for (const char* kept : {"sa", "iv", "tag", "len", "extensionVer"}) EXPECT_EQ(committed[kept], opened[kept]);
    EXPECT_EQ(read_record(life.settings() / "4matrix.json"), grid_text(new_grid));
    EXPECT_TRUE(is_missing(life.settings() / "3matrix.json"));
    EXPECT_EQ(read_record(life.settings() / "7matrix.json"), "a grid of another size");
    EXPECT_TRUE(is_missing(life.switch_folder()));

    const Json again = parsed_answer(life.login("settings", new_picks));
    EXPECT_EQ(again["mode"], "NORM");
    EXPECT_EQ(again["data"], record);
    EXPECT_EQ(key_slots(life.storage()), keys);
    // The commit left in the slots what a login with the new grid derives.
    EXPECT_EQ(slots_of(life.storage()), slots_at_done);
    EXPECT_EQ(life.login("settings", old_picks), answer_line("incorrect"));
}

TEST(LoginChange, ChangeToTheVerySameGridKeepsBothMasks) {
    LoginLife life(old_grid, 0);
    ASSERT_EQ(parsed_answer(life.login("settings", old_picks))["mode"], "FIRST");
    const Json before = life.profile();
    ASSERT_EQ(read_json_text(life.call("new_pass_gen")).contains("answer"), true);
    ASSERT_EQ(life.save_grid(old_grid, 0), answer_line("success"));
    ASSERT_EQ(life.login("settings", old_picks), answer_line("second_pass"));
    ASSERT_EQ(life.login("switch", old_picks), answer_line("done"));
    const Json after = life.profile();
    EXPECT_EQ(after["mask_one"], before["mask_one"]);
    EXPECT_EQ(after["mask_two"], before["mask_two"]);
    EXPECT_EQ(read_record(life.settings() / "3matrix.json"), grid_text(old_grid));
}

// Once the first login has sealed the vault, a first-grid save would put
// other pictures, and here a drive-key requirement, in place of the grid
// that opens it: only a change replaces that grid, so the save ends without
// an answer and changes no file.
TEST(LoginChange, NoFirstGridIsSavedOverASealedVault) {
    LoginLife life(old_grid, 0);
    ASSERT_EQ(parsed_answer(life.login("settings", old_picks))["mode"], "FIRST");
    const std::string record = R"({"passwords":[],"notes":[{"secure":"1","text":"kept"}]})";
    ASSERT_EQ(life.call("save_user_data", record), answer_line("success"));
    const auto files = life.files();

    EXPECT_EQ(life.save_grid(picks(new_grid, {0, 1, 2, 3, 4, 5, 6, 7, 8}), 1), testing::no_answer_line);

    EXPECT_EQ(life.files(), files);
    EXPECT_EQ(life.call("matrix_import", "settings"), answer_line(grid_text(old_grid)));
    const Json opened = parsed_answer(life.login("settings", old_picks));
    EXPECT_EQ(opened["mode"], "NORM");
    EXPECT_EQ(opened["data"], record);
}

// A change opened before the first login has no sealed vault to keep
// opening: the grid the editor then saves becomes the first grid, and the
// first login opens with it.
TEST(LoginChange, AGridSavedInAChangeOpenedBeforeTheFirstLoginIsTheFirstGrid) {
    LoginLife life(old_grid, 0);
    ASSERT_TRUE(read_json_text(life.call("new_pass_gen")).contains("answer"));
    ASSERT_EQ(life.call("initial_startup"), answer_line("eps"));

    ASSERT_EQ(life.save_grid(new_grid, 0), answer_line("success"));

    EXPECT_FALSE(fs::exists(life.switch_folder()));
    EXPECT_EQ(life.call("initial_startup"), answer_line("old"));
    EXPECT_EQ(life.call("matrix_import", "settings"), answer_line(grid_text(new_grid)));
    EXPECT_EQ(parsed_answer(life.login("settings", new_picks))["mode"], "FIRST");
    EXPECT_EQ(parsed_answer(life.login("settings", new_picks))["mode"], "NORM");
    EXPECT_EQ(life.login("settings", old_picks), answer_line("incorrect"));
}

struct UnopeningKeysCase {
    const char* name;
    // Leaves in the slots, after the replacement grid is saved, keys that
    // do not open this vault.
    void (*leave_slots)(LoginLife& life);
};

// The second step of a change keeps the incoming keys, so it commits only
// when they open the vault: otherwise no answer and no file changed, and
// the change still goes through with the current grid.
TEST(LoginChange, NewGridWithKeysThatDoNotOpenTheVaultCommitsNothing) {
    const UnopeningKeysCase cases[] = {
        {"first step with the wrong pictures",
         [](LoginLife& life) {
             ASSERT_EQ(life.login("settings", picks(old_grid, {1, 2, 4, 5})), answer_line("incorrect"));
         }},
        {"keys of a login to another vault",
         [](LoginLife& life) {
             const std::vector<std::string> other_grid = testing::grid_pictures(3, 6);
             LoginLife other(other_grid, 0);
             ASSERT_EQ(parsed_answer(other.login("settings", picks(other_grid, {0, 3, 6, 7})))["mode"], "FIRST");
             testing::fill_slots(life.storage(), slots_of(other.storage()));
         }},
    };
    const std::string record = R"({"passwords":[],"notes":[{"secure":"1","text":"kept"}]})";
    for (const UnopeningKeysCase& c : cases) {
        LoginLife life(old_grid, 0);
        ASSERT_EQ(parsed_answer(life.login("settings", old_picks))["mode"], "FIRST") << c.name;
        ASSERT_EQ(life.call("save_user_data", record), answer_line("success")) << c.name;
        ASSERT_TRUE(read_json_text(life.call("new_pass_gen")).contains("answer")) << c.name;
        ASSERT_EQ(life.save_grid(new_grid, 0), answer_line("success")) << c.name;
        c.leave_slots(life);
        const auto files = life.files();

        EXPECT_EQ(life.login("switch", new_picks), testing::no_answer_line) << c.name;
        EXPECT_EQ(life.files(), files) << c.name;
        EXPECT_EQ(life.login("settings", old_picks), answer_line("second_pass")) << c.name;
        EXPECT_EQ(life.login("switch", new_picks), answer_line("done")) << c.name;
        EXPECT_EQ(parsed_answer(life.login("settings", new_picks))["data"], record) << c.name;
    }
}

// The change after its first step, with the commit worked out once (its
// derivation is the slow part) and written again and again from a copy of
// the data folder and the drive. With a drive key (the parameter), the key
// was set up before the first login and a new one during the change.
class InterruptedCommit : public ::testing::TestWithParam<int> {
protected:
    InterruptedCommit() {
        if (drive_key()) {
            fs::create_directory(life_.drives_folder() / "A");
            (void)life_.call("usb_str_setup", R"({"selected":["D:A"]})");
        }
        vault_text_ = parsed_answer(life_.login("settings", old_picks))["data"].get<std::string>();
        (void)life_.call("new_pass_gen");
        (void)life_.save_grid(new_grid, GetParam());
        if (drive_key()) (void)life_.call("usb_str_setup", R"({"selected":["D:A"]})");
        if (life_.login("settings", old_picks) != answer_line("second_pass")) throw std::runtime_error("no first step");
        // The pending masks are "0", so the new grid's hash_one_done is the
        // XOR of its pieces; the login hands the commit its piece list.
        std::vector<std::string> new_entries = new_picks;
        if (drive_key()) new_entries.push_back(life_.key_entries("A").at(1).at("key"));
        const LoginMaterial material = build_login_material(new_entries);
        Json state = read_json_text(slots_of(life_.storage())[3]);
        state["full_chunk"] = full_chunk_text(material.full_chunk);
        state["iterations"] = material.piece_length;
        change_ = prepare_login_change(material.hash_one_origin, compact(state), life_.context());
        open_profile_ = read_record(life_.settings() / "profile.json");
        fs::copy(data_folder(), copy_.path() / "dat", fs::copy_options::recursive);
        fs::copy(life_.drives_folder(), copy_.path() / "drives", fs::copy_options::recursive);
    }

    [[nodiscard]] bool drive_key() const { return GetParam() == 1; }
    [[nodiscard]] fs::path data_folder() const { return life_.account() / "dat"; }

    void restore_data_folder_and_drive() {
        for (const auto& [folder, copy] : {std::pair(data_folder(), copy_.path() / "dat"),
                                           std::pair(life_.drives_folder(), copy_.path() / "drives")}) {
            fs::remove_all(folder);
            fs::copy(copy, folder, fs::copy_options::recursive);
        }
    }

    [[nodiscard]] testing::TreeSnapshot switch_files() const { return testing::tree_snapshot(life_.switch_folder()); }

    LoginLife life_{old_grid, GetParam()};
    testing::TempFolder copy_;
    std::string vault_text_;
    LoginChange change_;
    std::string open_profile_;
};

// Whatever step fails, the next login finds the change still open with the
// current grid (which passes the first step again, the pending copy whole)
// or committed with the new grid (which opens the vault), each with its own
// drive key where the profile asks for one.
TEST_P(InterruptedCommit, AtEveryStepTheCurrentOrTheNewGridOpensTheVault) {
    const std::string credentials = read_record(life_.settings() / "credentials.json");
    const auto pending = switch_files();
    const std::string opens = answer_line(compact(Json{{"mode", "NORM"}, {"data", vault_text_}}));
    std::map<std::string, std::string> logins;
    int k = 1;
    for (;; ++k) {
        restore_data_folder_and_drive();
        bool failed = false;
        {
            const InjectedFileFaults failing(static_cast<std::size_t>(k), InjectedFileFaults::Then::recover);
            try {
                write_login_change(change_, life_.context());
            } catch (const CommandFailure&) {
                failed = true;
            }
        }
        finish_interrupted_replacement(life_.settings());
        const std::string profile = read_record(life_.settings() / "profile.json");
        const std::string shown = matrix_import("settings", life_.context());
        const bool committed = profile == change_.profile;
        if (committed) {
            EXPECT_EQ(shown, grid_text(new_grid)) << "step " << k;
        } else {
            EXPECT_EQ(profile, open_profile_) << "step " << k;
            EXPECT_EQ(shown, grid_text(old_grid)) << "step " << k;
            EXPECT_EQ(switch_files(), pending) << "step " << k;
        }
        EXPECT_EQ(read_record(life_.settings() / "credentials.json"), credentials) << "step " << k;
        // One login per state found: the derivation is what costs.
        std::string state = profile + shown;
        for (const auto& [name, content] : testing::tree_snapshot(life_.drives_folder())) state += name + content;
        std::string& login = logins[state];
        if (login.empty()) login = life_.login("settings", committed ? new_picks : old_picks);
        EXPECT_EQ(login, committed ? opens : answer_line("second_pass")) << "step " << k;
        if (!failed) {
            EXPECT_TRUE(committed);
            break;
        }
        ASSERT_LT(k, 100) << "the commit never got through";
    }
    EXPECT_GT(k, 12) << "fewer disk steps than a paired write takes";
    // With a drive key, a third state: committed, the drive not yet rewritten.
    EXPECT_EQ(logins.size(), drive_key() ? 3u : 2u);
    EXPECT_TRUE(is_missing(life_.settings() / "3matrix.json"));
    EXPECT_TRUE(is_missing(life_.switch_folder()));
}

INSTANTIATE_TEST_SUITE_P(DriveKey, InterruptedCommit, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "WithDriveKey" : "WithoutDriveKey"; });

}  // namespace
}  // namespace tq

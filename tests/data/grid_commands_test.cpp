/*
 * Tests profile_export_image and matrix_import through an AccountFixture that has one account,
 * made from the sample profile, and has entered it. profile_export_image takes a size, an image
 * list and a hardware key. It writes the first image as SIZEmatrix.json and updates the flags of
 * profile.json: into dat/settings for a first grid, or as a pending copy in dat/switch while a
 * change is open. matrix_import reads back the grid that the profile of "settings" or "switch"
 * names. A failing call is checked by comparing folder.listing() before and after, so it must
 * leave every path below the base as it was.
 */
#include "support/account_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tq::testing {
namespace {

// A fixed 64-character account id. The three paths are relative to the base folder and end in a
// slash, so that file names can be appended directly.
const std::string id = std::string(64, 'd');
const std::string account = "dat/accounts/" + id + "/";
const std::string settings = account + "dat/settings/";
const std::string pending = account + "dat/switch/";

// Each test starts inside the account, whose profile.json holds the compact sample record.
class GridCommandsTest : public ::testing::Test {
protected:
    GridCommandsTest() {
        folder.add_account(id, compact(sample_profile(id)));
        folder.enter_account(id);
    }
    AccountFixture folder;
};

// The grid file receives the first image exactly as this compact text, "z" key included. The
// second image and any other keys of the export never reach a file, and the size 5 gives the name
// 5matrix.json.
const std::string grid_five = R"({"base64Grid":["QQ==","Qg=="],"z":1})";
const std::string export_five = R"({"size": 5, "images": [)" + grid_five + R"(, {"ignored":1}], "hardware_key": 1})";

// With no change open, the first grid lands in settings. account and config become true, grid
// takes the size and hardware_key is copied from the export. No switch folder is made.
TEST_F(GridCommandsTest, FirstGridGoesIntoTheSettingsFolder) {
    EXPECT_EQ(folder.call("profile_export_image", export_five), answer("success"));
    EXPECT_EQ(folder.read(settings + "5matrix.json"), grid_five);
    Json expected = sample_profile(id);
    expected["account"] = true;
    expected["config"] = true;
    expected["grid"] = 5;
    expected["hardware_key"] = 1;
    EXPECT_EQ(folder.read(settings + "profile.json"), compact(expected));
    EXPECT_FALSE(folder.exists(pending));
    EXPECT_EQ(folder.call("matrix_import", "settings"), answer(grid_five));
}

// A change is open (set and set_new_pass true) over grid 3. The export must not touch
// 3matrix.json. In settings it only sets config, and it puts the new grid beside its own profile
// in dat/switch.
TEST_F(GridCommandsTest, ReplacementGridBecomesAPendingCopy) {
    Json changing = sample_profile(id);
    for (const char* key : {"account", "set", "set_new_pass"}) changing[key] = true;
    changing["grid"] = 3;
    folder.write(settings + "profile.json", compact(changing));
    folder.write(settings + "3matrix.json", "old grid");
    std::filesystem::create_directories(folder.path(pending + "stale"));
    folder.write(pending + "4matrix.json", "older pending grid");

    EXPECT_EQ(folder.call("profile_export_image", export_five), answer("success"));

    Json settings_after = changing;
    settings_after["config"] = true;
    EXPECT_EQ(folder.read(settings + "profile.json"), compact(settings_after));
    EXPECT_EQ(folder.read(settings + "3matrix.json"), "old grid");
    EXPECT_FALSE(folder.exists(settings + "5matrix.json"));
    // Whatever dat/switch held before (the stale folder and 4matrix.json) is gone, and only the
    // two new files remain.
    EXPECT_EQ(folder_names(folder.path(pending)), (std::vector<std::string>{"5matrix.json", "profile.json"}));
    EXPECT_EQ(folder.read(pending + "5matrix.json"), grid_five);
    // The pending profile is the settings profile after the export, plus the new grid, the
    // hardware key and both masks reset to the text "0".
    Json pending_profile = settings_after;
    pending_profile["grid"] = 5;
    pending_profile["mask_one"] = "0";
    pending_profile["mask_two"] = "0";
    pending_profile["hardware_key"] = 1;
    EXPECT_EQ(folder.read(pending + "profile.json"), compact(pending_profile));
    // Each source is read through its own profile's grid: switch gives grid 5, while settings
    // still gives grid 3.
    EXPECT_EQ(folder.call("matrix_import", "switch"), answer(grid_five));
    EXPECT_EQ(folder.call("matrix_import", "settings"), answer("old grid"));
}

// The file name is built from the JSON text of size. A missing size gives "nullmatrix.json", and
// 4.0 keeps its decimal as "4.0matrix.json". A missing images list writes the text null, and the
// profile then names that file.
TEST_F(GridCommandsTest, MissingExportValuesCopyAsNull) {
    EXPECT_EQ(folder.call("profile_export_image", "{}"), answer("success"));
    EXPECT_EQ(folder.read(settings + "nullmatrix.json"), "null");
    const Json profile = read_json_text(folder.read(settings + "profile.json"));
    EXPECT_TRUE(profile["grid"].is_null());
    EXPECT_TRUE(profile["hardware_key"].is_null());
    EXPECT_EQ(folder.call("profile_export_image", R"({"size":4.0,"images":[]})"), answer("success"));
    EXPECT_EQ(folder.read(settings + "4.0matrix.json"), "null");
    EXPECT_EQ(folder.call("matrix_import", "settings"), answer("null"));
}

// set_new_pass must be a JSON boolean. A number, a string, null or a missing key answers fail. The
// second call shows that this check comes before the size is looked at, since even a bad size
// answers fail here and not no answer.
TEST_F(GridCommandsTest, AnyFlagButABooleanAnswersFailAndWritesNothing) {
    for (const char* flag : {"0", R"("false")", "null", "1"}) {
        Json profile = sample_profile(id);
        profile["set_new_pass"] = read_json_text(flag);
        folder.write(settings + "profile.json", compact(profile));
        const std::string before = folder.listing();
        EXPECT_EQ(folder.call("profile_export_image", export_five), answer("fail")) << flag;
        EXPECT_EQ(folder.call("profile_export_image", R"({"size":"x"})"), answer("fail")) << flag;
        EXPECT_EQ(folder.listing(), before) << flag;
        EXPECT_EQ(folder.read(settings + "profile.json"), compact(profile)) << flag;
    }
    Json profile = sample_profile(id);
    profile.erase("set_new_pass");
    folder.write(settings + "profile.json", compact(profile));
    EXPECT_EQ(folder.call("profile_export_image", export_five), answer("fail"));
}

// The vault's state is told as the login tells it, by "set": once the vault
// is sealed only a change of login replaces its grid, and when "set" is no
// boolean nothing may be saved. Each case ends without an answer and leaves
// every file as it was.
TEST_F(GridCommandsTest, NoGridIsSavedOverASealedVaultOutsideAChangeOrOverAnUnknownOne) {
    // Each case pairs a "set" value, given as JSON text or as nullptr to erase the key, with a
    // set_new_pass value. The first three have set true or non-boolean outside a change. The last
    // two are inside a change, where the quoted "true" is a string and so no boolean.
    const struct {
        const char* set;
        bool change_in_progress;
    } cases[] = {{"true", false}, {"1", false}, {"null", false}, {R"("true")", true}, {nullptr, true}};
    for (const auto& c : cases) {
        // The label names the case in failure messages, since the JSON text alone does not show
        // whether a change was open.
        const std::string name = std::string(c.set ? c.set : "missing") + (c.change_in_progress ? " in a change" : "");
        Json profile = sample_profile(id);
        profile["account"] = true;
        profile["config"] = true;
        profile["grid"] = 5;
        profile["set_new_pass"] = c.change_in_progress;
        if (c.set)
            profile["set"] = read_json_text(c.set);
        else
            profile.erase("set");
        folder.write(settings + "profile.json", compact(profile));
        folder.write(settings + "5matrix.json", "the grid that opens the vault");
        const std::string before = folder.listing();
        EXPECT_EQ(folder.call("profile_export_image", export_five), no_answer) << name;
        EXPECT_EQ(folder.listing(), before) << name;
        EXPECT_EQ(folder.read(settings + "profile.json"), compact(profile)) << name;
        EXPECT_EQ(folder.read(settings + "5matrix.json"), "the grid that opens the vault") << name;
    }
}

// Before the first login there is no sealed vault for a change to keep
// opening: the grid saved in a change opened then is the first grid, and the
// change is closed, so that the first login can open the plain vault.
TEST_F(GridCommandsTest, AGridSavedInAChangeOpenedBeforeTheFirstLoginIsTheFirstGrid) {
    // The profile has set_new_pass true and grid 3, with "set" left as the sample has it. The
    // export replaces the grid in settings directly and clears set_new_pass, instead of making a
    // pending copy.
    Json opened = sample_profile(id);
    opened["account"] = true;
    opened["grid"] = 3;
    opened["set_new_pass"] = true;
    folder.write(settings + "profile.json", compact(opened));
    folder.write(settings + "3matrix.json", "first grid");

    EXPECT_EQ(folder.call("profile_export_image", export_five), answer("success"));

    Json expected = opened;
    expected["config"] = true;
    expected["grid"] = 5;
    expected["hardware_key"] = 1;
    expected["set_new_pass"] = false;
    EXPECT_EQ(folder.read(settings + "profile.json"), compact(expected));
    EXPECT_EQ(folder.read(settings + "5matrix.json"), grid_five);
    EXPECT_FALSE(folder.exists(pending));
}

// Sizes that are a string, a path, an array or an object give no answer, whether or not a change
// is open. The pending 4matrix.json and the profile stay untouched.
TEST_F(GridCommandsTest, SizeThatGivesNoPlainFileNameFailsBeforeAnyWrite) {
    for (const bool change_in_progress : {false, true}) {
        Json profile = sample_profile(id);
        profile["set_new_pass"] = change_in_progress;
        folder.write(settings + "profile.json", compact(profile));
        std::filesystem::create_directories(folder.path(pending));
        folder.write(pending + "4matrix.json", "kept");
        const std::string before = folder.listing();
        for (const char* size : {R"("5")", R"("../../../x")", R"(["a/b"])", R"({"k":1})"}) {
            const std::string grid_export = std::string(R"({"size":)") + size + R"(,"images":[{}],"hardware_key":0})";
            EXPECT_EQ(folder.call("profile_export_image", grid_export), no_answer) << size;
            EXPECT_EQ(folder.listing(), before) << size;
            EXPECT_EQ(folder.read(settings + "profile.json"), compact(profile)) << size;
        }
    }
}

// The sample profile's grid is 0, and no 0matrix.json exists. Only "settings" and "switch" are
// accepted as sources, so any other name, path-like ones included, gives no answer.
TEST_F(GridCommandsTest, MatrixImportFailures) {
    EXPECT_EQ(folder.call("matrix_import", "settings"), no_answer) << "grid 0 names no file";
    EXPECT_EQ(folder.call("matrix_import", "switch"), no_answer) << "no change pending";
    Json profile = sample_profile(id);
    profile["grid"] = "5";
    folder.write(settings + "profile.json", compact(profile));
    folder.write(settings + "5matrix.json", "five");
    // A text grid "5" makes a name with its quotes in it, so the existing 5matrix.json is not
    // found.
    EXPECT_EQ(folder.call("matrix_import", "settings"), no_answer) << "a text grid keeps its quotes";
    for (const char* other : {"back_file", "temp", "../../x"})
        EXPECT_EQ(folder.call("matrix_import", other), no_answer) << other;
}

// Once the account's dat folder is removed, even a theme change or malformed JSON gives no answer,
// not fail.
TEST_F(GridCommandsTest, ExportFailsWithoutTheAccountsDataFolder) {
    std::filesystem::remove_all(folder.path(account + "dat"));
    EXPECT_EQ(folder.call("profile_export_image", export_five), no_answer);
    EXPECT_EQ(folder.call("theme_change"), no_answer);
    EXPECT_EQ(folder.call("profile_export_image", "{"), no_answer);
}

}  // namespace
}  // namespace tq::testing

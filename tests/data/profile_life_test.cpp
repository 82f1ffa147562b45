// A whole profile life through the headless driver, from an empty start
// folder: the files and the working directory are checked after each step.
#include "core/files.hpp"
#include "headless_driver.hpp"
#include "support/account_fixture.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::answer;
using testing::folder_names;
using Names = std::vector<std::string>;

const std::string id = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90";

// Builds one compact JSON command line for run_line. args.data is set only for non-empty data, so
// passing an empty text makes the same call as passing none.
std::string call(HeadlessDriver& driver, const std::string& command, const std::string& data = "") {
    Json line = {{"cmd", command}};
    if (!data.empty()) line["args"] = {{"data", data}};
    return driver.run_line(compact(line));
}

// Reads the account's profile record through read_record and parses it, so the checks below
// compare JSON values and not text.
Json profile_at(const fs::path& account) {
    return read_json_text(read_record(account / "dat" / "settings" / "profile.json"));
}

// The base folder's names beside those of the start folder itself.
Names base_names(const fs::path& start, const fs::path& base, Names expected) {
    // With the dev marker the start folder lies inside the base, so the base also lists the start
    // folder itself. Sorting lets the result match folder_names.
    if (start != base) expected.push_back(start.filename().string());
    std::sort(expected.begin(), expected.end());
    return expected;
}

void live_one_profile(const fs::path& start, const fs::path& base) {
    HeadlessDriver driver(start, testing::fixed_services());
    // This is a reference to the driver's current directory, so each later check sees where the
    // last command left it.
    const fs::path& here = driver.context().working_directory.current();
    const fs::path account = base / "dat" / "accounts" / id;
    // Sixteen cells, as a size 4 grid holds.
    const Json grid = {{"base64Grid", Json::array({"AA", "AB", "AC", "AD", "BA", "BB", "BC", "BD", "CA", "CB", "CC",
                                                   "CD", "DA", "DB", "DC", "DD"})}};

    // root_set enters index_root and leaves website_image.json beside it in the base.
    ASSERT_EQ(call(driver, "root_set"), answer("set"));
    EXPECT_EQ(here, base / "index_root");
    EXPECT_EQ(folder_names(base), base_names(start, base, {"index_root", "website_image.json"}));

    ASSERT_EQ(call(driver, "initial_startup_profile"), answer("set"));
    // A fresh start gives an empty list.
    EXPECT_EQ(call(driver, "load_profile"), answer(R"({"accounts":[]})"));

    const std::string list = R"({"accounts":[{"name":"Ada","image":"data:image/png;base64,AA==","id":")" + id + "\"}]}";
    ASSERT_EQ(call(driver, "change_profile", list), answer("success"));
    EXPECT_EQ(read_record(base / "dat" / "index.json"), list);
    // Storing the list creates no account folder; only select_profile does.
    EXPECT_TRUE(fs::is_empty(base / "dat" / "accounts"));

    ASSERT_EQ(call(driver, "select_profile", id), answer("success"));
    EXPECT_EQ(here, account / "root");

    // The first initial_startup of an account answers new and writes the four default settings
    // files and a back_file folder.
    ASSERT_EQ(call(driver, "initial_startup"), answer("new"));
    EXPECT_EQ(folder_names(account / "dat"), (Names{"back_file", "settings"}));
    EXPECT_EQ(folder_names(account / "dat" / "settings"),
              (Names{"credentials.json", "imageBank.json", "profile.json", "temp.json"}));
    EXPECT_EQ(profile_at(account)["name"], "Ada");
    EXPECT_EQ(profile_at(account)["id"], id);

    const Json export_request = {{"size", 4}, {"images", Json::array({grid})}, {"hardware_key", 0}};
    ASSERT_EQ(call(driver, "profile_export_image", compact(export_request)), answer("success"));
    // The grid is stored under a file named by its size, and the record's grid field takes that
    // size.
    EXPECT_EQ(read_record(account / "dat" / "settings" / "4matrix.json"), compact(grid));
    EXPECT_EQ(profile_at(account)["grid"], 4);

    // A second start answers old and makes exactly one backup archive, named from the fixed
    // services, while the working directory stays in root.
    ASSERT_EQ(call(driver, "initial_startup"), answer("old"));
    EXPECT_EQ(folder_names(account / "dat" / "back_file"), (Names{"20240102030405120UTC.tar.gz"}));
    EXPECT_EQ(here, account / "root");

    // matrix_import reads the stored grid back as the same compact text.
    EXPECT_EQ(call(driver, "matrix_import", "settings"), answer(compact(grid)));
    ASSERT_EQ(call(driver, "theme_change"), answer("success"));
    EXPECT_EQ(profile_at(account)["theme"], 0);

    ASSERT_EQ(call(driver, "back_to_profile"), answer("success"));
    EXPECT_EQ(here, base);

    // A value left in the vault key slot must be cleared by the next root_set.
    set_slot(vault_key_slot, "left over", driver.context().storage);
    ASSERT_EQ(call(driver, "root_set"), answer("set"));
    EXPECT_EQ(here, base / "index_root");
    EXPECT_EQ(get_slot(vault_key_slot, driver.context().storage), "");
    // After leaving the account, the dat tree stays beside index_root.
    EXPECT_EQ(folder_names(base), base_names(start, base, {"dat", "index_root", "website_image.json"}));
}

TEST(ProfileLife, FromAnEmptyStartFolderToTheLoginGridAndBack) {
    testing::TempFolder start;
    live_one_profile(start.path(), start.path());
}

// The marker file in the start folder moves the base to its parent, and afterwards the marker is
// all the start folder holds.
TEST(ProfileLife, WithTheDevMarkerEverythingLivesOneLevelUp) {
    testing::TempFolder base;
    const fs::path start = base.path() / "checkout";
    fs::create_directory(start);
    write_whole_file(start / "the-tarvolin-root-dev.key", "");
    live_one_profile(start, base.path());
    EXPECT_EQ(folder_names(start), (Names{"the-tarvolin-root-dev.key"}));
}

}  // namespace
}  // namespace tq

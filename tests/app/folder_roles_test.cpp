// Commands check where the working directory stands before they touch
// anything: a page flow out of order gets no answer and never builds the
// data folder above the base folder.
#include "headless_driver.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;

constexpr const char* no_answer = R"({"no_answer":true})";
const std::string account_id(64, 'a');

class FolderRoles : public ::testing::Test {
protected:
    std::string call(const std::string& command, const std::string& data = "") {
        const Json line = {{"cmd", command}, {"args", {{"data", data}}}};
        return driver.run_line(compact(line));
    }
    // Everything beside the base folder, which must stay alone in its parent.
    [[nodiscard]] std::vector<std::string> beside_base() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(parent.path())) names.push_back(entry.path().filename());
        return names;
    }
    void enter_chooser() {
        ASSERT_EQ(call("root_set"), R"({"answer":"set"})");
        ASSERT_EQ(call("initial_startup_profile"), R"({"answer":"set"})");
    }
    void enter_account() { ASSERT_EQ(call("select_profile", account_id), R"({"answer":"success"})"); }

    testing::TempFolder parent;
    fs::path base = [this] {
        fs::create_directory(parent.path() / "base");
        return parent.path() / "base";
    }();
    HeadlessDriver driver{base, system_services()};
};

TEST_F(FolderRoles, CallsBeforeTheStartPageGetNoAnswer) {
    for (const char* command : {"initial_startup_profile", "load_profile", "initial_startup", "back_to_profile",
                                "theme_change", "recover_profile"})
        EXPECT_EQ(call(command), no_answer) << command;
    EXPECT_TRUE(fs::is_empty(base));
    enter_chooser();
}

TEST_F(FolderRoles, LeavingTwiceOrFromTheChooserGetsNoAnswer) {
    enter_chooser();
    EXPECT_EQ(call("back_to_profile"), no_answer);
    enter_account();
    EXPECT_EQ(call("back_to_profile"), R"({"answer":"success"})");
    EXPECT_EQ(call("back_to_profile"), no_answer);
    // The start page re-enters from the base folder as before.
    enter_chooser();
    EXPECT_EQ(driver.context().working_directory.current(), fs::canonical(base / "index_root"));
    EXPECT_EQ(beside_base(), std::vector<std::string>{"base"});
}

TEST_F(FolderRoles, AccountCommandsAfterARefusedSelectionGetNoAnswer) {
    enter_chooser();
    EXPECT_EQ(call("select_profile", "../.."), no_answer);
    for (const char* command : {"initial_startup", "back_to_profile", "bank_import", "erase"})
        EXPECT_EQ(call(command), no_answer) << command;
    EXPECT_EQ(call("root_set"), no_answer) << "the start page enters from the base folder only";
    EXPECT_EQ(beside_base(), std::vector<std::string>{"base"});
    EXPECT_EQ(driver.context().working_directory.current(), fs::canonical(base / "index_root"));
}

}  // namespace
}  // namespace tq

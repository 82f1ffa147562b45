#include "headless_driver.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <vector>

namespace tq {
namespace {

// The real table with some bodies replaced by stand-ins: each shows one
// way a body can end.
std::vector<CommandRow> stand_in_table() {
    std::vector<CommandRow> table(command_table.begin(), command_table.end());
    auto replace = [&table](std::string_view name, BoundBody body) {
        for (CommandRow& row : table) {
            if (row.name != name) continue;
            row.body = body;
            row.role = FolderRole::any;
        }
    };
    replace("select_profile", bound<[](const std::string& data, Context&) { return "got " + data; }>());
    replace("load_profile", bound<[](Context&) { return std::string("list"); }>());
    replace("account_import", bound<[](const std::string& path, Context&) { return "path " + path; }>());
    replace("export_dat", bound<[](const std::string&, Context&) {}>());
    replace("set_clipboard", bound<[](const std::string&, Context&) {}>());
    replace("get_sha256", bound<[](const std::string&) -> std::string { throw std::runtime_error("body failure"); }>());
    replace("root_set", bound<[](Storage& storage, Context&) {
                set_slot(0, "seen", storage);
                return std::string("set");
            }>());
    replace("get_sha512", BoundBody{});
    // Asks for Storage although its row does not grant it.
    replace("theme_change", bound<[](Storage&, Context&) { return std::string("success"); }>());
    return table;
}

class DispatcherTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    const std::vector<CommandRow> table = stand_in_table();
    HeadlessDriver driver{folder.path(), system_services(), table};
};

struct DispatchCase {
    const char* line;
    const char* expected;
};

TEST_F(DispatcherTest, AnswersAndRejectsPageCalls) {
    const DispatchCase cases[] = {
        {R"({"cmd":"Load_profile"})", R"({"rejected":"command Load_profile not found"})"},
        {R"({"cmd":"load_profile "})", R"({"rejected":"command load_profile  not found"})"},
        {R"({"cmd":"no_such"})", R"({"rejected":"command no_such not found"})"},
        {R"({"cmd":"select_profile"})",
         R"({"rejected":"invalid args `data` for command `select_profile`: command select_profile missing required key data"})"},
        {R"({"cmd":"select_profile","args":{"data":null}})",
         R"({"rejected":"invalid args `data` for command `select_profile`: invalid type: null, expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":64}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: integer `64`, expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":-3}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: integer `-3`, expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":true}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: boolean `true`, expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":1.5}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: floating point `1.5`, expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":2.0}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: floating point `2.0`, expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":[1]}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: sequence, expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":{}}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: map, expected a string"})"},
        {R"({"cmd":"account_import","args":{"data":"x.tar.gz"}})",
         R"({"rejected":"invalid args `path` for command `account_import`: command account_import missing required key path"})"},
        {R"({"cmd":"account_import","args":{"path":"x.tar.gz"}})", R"({"answer":"path x.tar.gz"})"},
        {R"({"cmd":"select_profile","args":{"data":"abc","path":"p","extra":1}})", R"({"answer":"got abc"})"},
        {R"({"cmd":"load_profile","args":{"data":5}})", R"({"answer":"list"})"},
        {R"({"cmd":"export_dat","args":{"data":"out.tar.gz"}})", R"({"answer":null})"},
        {R"({"cmd":"set_clipboard","args":{"data":"secret"}})", R"({"answer":null})"},
        {R"({"cmd":"get_sha256","args":{"data":"[]"}})", R"({"no_answer":true})"},
        {R"({"cmd":"get_sha512","args":{"data":"[]"}})", R"({"no_answer":true})"},
        {R"({"cmd":"load_profile"})", R"({"answer":"list"})"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(driver.run_line(line), expected) << line;
}

TEST_F(DispatcherTest, StorageComesOnlyFromTheProgramAndOnlyToItsCommands) {
    EXPECT_EQ(driver.run_line(R"({"cmd":"root_set","args":{"storage":"page value"}})"), R"({"answer":"set"})");
    EXPECT_EQ(get_slot(0, driver.context().storage), "seen");
    EXPECT_EQ(driver.run_line(R"({"cmd":"theme_change"})"), R"({"no_answer":true})");
}

TEST_F(DispatcherTest, LinesThatAreNoPageCallAreReportedNotFatal) {
    EXPECT_EQ(driver.run_line("not json"), R"({"invalid_line":"not json"})");
    EXPECT_EQ(driver.run_line(R"({"args":{}})"), R"({"invalid_line":"{\"args\":{}}"})");
    EXPECT_EQ(driver.run_line("\xff"), "{\"invalid_line\":\"\xef\xbf\xbd\"}");
    const std::string deep =
        R"({"cmd":"get_sha256","args":{"data":)" + std::string(300000, '[') + std::string(300000, ']') + "}}";
    EXPECT_EQ(driver.run_line(deep), compact(Json{{"invalid_line", deep}}));
}

struct PinnedRow {
    std::string_view name;
    ArgumentKey key;
    bool takes_storage;
    AnswerKind answer;
};

TEST(CommandTable, HoldsEveryCommandWithItsArgumentStorageAndAnswer) {
    constexpr auto none = ArgumentKey::none, data = ArgumentKey::data, path = ArgumentKey::path;
    constexpr auto text = AnswerKind::text, null = AnswerKind::null;
    const PinnedRow pinned[] = {
        {"root_set", none, true, text},
        {"initial_startup", none, false, text},
        {"account_import", path, false, text},
        {"account_recover", none, false, text},
        {"erase", none, false, text},
        {"back_to_profile", none, false, text},
        {"initial_startup_profile", none, false, text},
        {"load_profile", none, false, text},
        {"change_profile", data, false, text},
        {"select_profile", data, false, text},
        {"recover_profile", none, false, text},
        {"bank_import", none, false, text},
        {"profile_import", data, false, text},
        {"matrix_import", data, false, text},
        {"export_dat", data, false, null},
        {"check_icons", data, false, text},
        {"bank_export", data, false, text},
        {"profile_export_image", data, false, text},
        {"save_user_data", data, true, text},
        {"refresh_seed", data, true, text},
        {"theme_change", none, false, text},
        {"sync", none, false, text},
        {"set_clipboard", data, false, null},
        {"gen_pass_clipboard", data, true, text},
        {"pass_gen_one", data, true, text},
        {"new_pass_gen", none, false, text},
        {"gen_mask", data, true, text},
        {"usb_str_regscan", none, false, text},
        {"usb_str_scan", data, false, text},
        {"usb_str_setup", data, false, text},
        {"usb_str_clone", data, false, text},
        {"get_random", data, false, text},
        {"get_sha256", data, false, text},
        {"get_sha512", data, false, text},
    };
    ASSERT_EQ(std::size(pinned), command_table.size());
    for (std::size_t index = 0; index < command_table.size(); ++index) {
        const CommandRow& row = command_table[index];
        const PinnedRow& expected = pinned[index];
        EXPECT_EQ(row.name, expected.name);
        EXPECT_EQ(row.key, expected.key) << row.name;
        EXPECT_EQ(row.takes_storage, expected.takes_storage) << row.name;
        EXPECT_EQ(row.answer, expected.answer) << row.name;
        EXPECT_EQ(find_command(command_table, row.name)->name, row.name);
    }
}

// A body's own form must fit its row, or its calls would never be answered.
TEST(CommandTable, EveryRowHasABodyThatFitsIt) {
    std::vector<std::string_view> without_body;
    for (const CommandRow& row : command_table) {
        if (row.body.run == nullptr) {
            without_body.push_back(row.name);
            continue;
        }
        EXPECT_EQ(row.body.shape.argument, row.key != ArgumentKey::none) << row.name;
        EXPECT_EQ(row.body.shape.storage, row.takes_storage) << row.name;
        if (!row.body.shape.pending) {
            EXPECT_EQ(row.body.answers_text, row.answer == AnswerKind::text) << row.name;
        }
    }
    EXPECT_EQ(without_body, std::vector<std::string_view>{});
}

}  // namespace
}  // namespace tq

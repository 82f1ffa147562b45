#include "headless_driver.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <asio/steady_timer.hpp>

#include <chrono>
#include <stdexcept>

namespace tq {
namespace {

// Bodies that stand in for real ones: each shows one way a body can end.
CommandBodies stand_in_bodies() {
    CommandBodies bodies;
    bodies.emplace("select_profile", answering([](CommandCall& call) { return "got " + call.argument; }));
    bodies.emplace("load_profile", answering([](CommandCall&) { return std::string("list"); }));
    bodies.emplace("account_import", answering([](CommandCall& call) { return "path " + call.argument; }));
    bodies.emplace("export_dat", [](CommandCall& call) { call.reply.send_nothing(); });
    bodies.emplace("set_clipboard", [](CommandCall& call) { call.reply.send_nothing(); });
    bodies.emplace("get_sha256", [](CommandCall&) { throw std::runtime_error("body failure"); });
    bodies.emplace("root_set", answering([](CommandCall& call) {
                       set_slot(0, "seen", granted_storage(call));
                       return std::string("set");
                   }));
    bodies.emplace("theme_change", answering([](CommandCall& call) {
                       (void)granted_storage(call);
                       return std::string("success");
                   }));
    return bodies;
}

class DispatcherTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    HeadlessDriver driver{folder.path(), system_services(), stand_in_bodies()};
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

TEST(CommandTable, HoldsEveryCommandWithItsArgumentAndAnswer) {
    int data_only = 0, data_and_storage = 0, storage_only = 0, path = 0, nothing = 0, null_answers = 0;
    for (const CommandRow& row : command_table) {
        data_only += row.key == ArgumentKey::data && !row.takes_storage;
        data_and_storage += row.key == ArgumentKey::data && row.takes_storage;
        storage_only += row.key == ArgumentKey::none && row.takes_storage;
        path += row.key == ArgumentKey::path;
        nothing += row.key == ArgumentKey::none && !row.takes_storage;
        null_answers += row.answer == AnswerKind::null;
        EXPECT_EQ(find_command(row.name)->name, row.name);
    }
    EXPECT_EQ(std::make_tuple(data_only, data_and_storage, storage_only, path, nothing, null_answers),
              std::make_tuple(15, 5, 1, 1, 12, 2));
}

}  // namespace
}  // namespace tq

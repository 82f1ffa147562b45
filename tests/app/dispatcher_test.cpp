/*
 * Runs page call lines through a HeadlessDriver built on the real command table, with a few bodies
 * replaced, and compares the exact JSON text that run_line returns. The cases show how the
 * dispatcher handles each kind of line. Command names must match exactly. An argument that is
 * missing or of the wrong JSON type is rejected with a message naming the argument and the
 * command. Extra keys are ignored, a body that returns nothing answers null, a body that throws
 * gives no_answer, and a line that is no call comes back as invalid_line. The last test pins the
 * real table's order, argument names and lookup.
 */
#include "headless_driver.hpp"
#include "support/stand_in_table.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace tq {
namespace {

// The real table with some bodies replaced by stand-ins: each shows one
// way a body can end.
std::vector<CommandRow> stand_in_table() {
    // Each replaced body ends in a different way. select_profile and account_import echo their
    // string, so an answer proves the argument arrived under the right key. load_profile takes no
    // argument. export_dat and set_clipboard return nothing, which answers null. get_sha256
    // throws, which ends the call with no_answer. root_set writes through its Storage parameter.
    return testing::table_with({
        {"select_profile", bound<[](const std::string& data, Context&) { return "got " + data; }>()},
        {"load_profile", bound<[](Context&) { return std::string("list"); }>()},
        {"account_import", bound<[](const std::string& path, Context&) { return "path " + path; }>()},
        {"export_dat", bound<[](const std::string&, Context&) {}>()},
        {"set_clipboard", bound<[](const std::string&, Context&) {}>()},
        {"get_sha256", bound<[](const std::string&) -> std::string { throw std::runtime_error("body failure"); }>()},
        {"root_set", bound<[](Storage& storage, Context&) {
             // Slot 0 is read back in StorageComesOnlyFromTheProgram, so "seen" there shows the
             // body got the driver's own context storage.
             set_slot(0, "seen", storage);
             return std::string("set");
         }>()},
    });
}

// Members are built in declaration order, so driver is declared last: folder.path() and table must
// exist before driver is constructed from them.
class DispatcherTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    const std::vector<CommandRow> table = stand_in_table();
    HeadlessDriver driver{folder.path(), system_services(), table};
};

// One page call line and the exact text run_line must return for it.
struct DispatchCase {
    const char* line;
    const char* expected;
};

TEST_F(DispatcherTest, AnswersAndRejectsPageCalls) {
    // "Load_profile" and "load_profile " are refused, so lookup ignores neither case nor trailing
    // space. account_import given "data" instead of "path" counts as missing its key. Type errors
    // name the JSON kind and echo the value, and 2.0 is still reported as floating point rather
    // than taken as an integer. A command with no argument answers even when args are given.
    const DispatchCase cases[] = {
        {R"({"cmd":"Load_profile"})", R"({"rejected":"command Load_profile not found"})"},
        {R"({"cmd":"load_profile "})", R"({"rejected":"command load_profile  not found"})"},
        {R"({"cmd":"no_such"})", R"({"rejected":"command no_such not found"})"},
        {R"({"cmd":"select_profile"})", R"({"rejected":"invalid args `data` for command `select_profile`:)"
                                        R"( command select_profile missing required key data"})"},
        {R"({"cmd":"select_profile","args":{"data":null}})",
         R"({"rejected":"invalid args `data` for command `select_profile`: invalid type: null, expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":64}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: integer `64`,)"
         R"( expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":-3}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: integer `-3`,)"
         R"( expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":true}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: boolean `true`,)"
         R"( expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":1.5}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: floating point `1.5`,)"
         R"( expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":2.0}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: floating point `2.0`,)"
         R"( expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":[1]}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: sequence, expected a string"})"},
        {R"({"cmd":"get_random","args":{"data":{}}})",
         R"({"rejected":"invalid args `data` for command `get_random`: invalid type: map, expected a string"})"},
        {R"({"cmd":"account_import","args":{"data":"x.tar.gz"}})",
         R"({"rejected":"invalid args `path` for command `account_import`:)"
         R"( command account_import missing required key path"})"},
        {R"({"cmd":"account_import","args":{"path":"x.tar.gz"}})", R"({"answer":"path x.tar.gz"})"},
        {R"({"cmd":"select_profile","args":{"data":"abc","path":"p","extra":1}})", R"({"answer":"got abc"})"},
        {R"({"cmd":"load_profile","args":{"data":5}})", R"({"answer":"list"})"},
        {R"({"cmd":"export_dat","args":{"data":"out.tar.gz"}})", R"({"answer":null})"},
        {R"({"cmd":"set_clipboard","args":{"data":"secret"}})", R"({"answer":null})"},
        {R"({"cmd":"get_sha256","args":{"data":"[]"}})", R"({"no_answer":true})"},
        {R"({"cmd":"load_profile"})", R"({"answer":"list"})"},
    };
    // Streaming the line makes a failing expectation name the call that broke.
    for (const auto& [line, expected] : cases) EXPECT_EQ(driver.run_line(line), expected) << line;
}

TEST_F(DispatcherTest, StorageComesOnlyFromTheProgram) {
    // The page's "storage" key is ignored: root_set's Storage comes from the driver's context, so
    // slot 0 afterwards holds the body's "seen" and not "page value".
    EXPECT_EQ(driver.run_line(R"({"cmd":"root_set","args":{"storage":"page value"}})"), R"({"answer":"set"})");
    EXPECT_EQ(get_slot(0, driver.context().storage), "seen");
}

TEST_F(DispatcherTest, LinesThatAreNoPageCallAreReportedNotFatal) {
    EXPECT_EQ(driver.run_line("not json"), R"({"invalid_line":"not json"})");
    // A valid JSON object without "cmd" is still no call, and the echo escapes its quotes inside
    // the JSON string.
    EXPECT_EQ(driver.run_line(R"({"args":{}})"), R"({"invalid_line":"{\"args\":{}}"})");
    EXPECT_EQ(driver.run_line("\xff"), "{\"invalid_line\":\"\xef\xbf\xbd\"}");
    // Nesting 300000 arrays deep must come back as invalid_line rather than a dispatch to
    // get_sha256. The expected text goes through compact so that the whole echoed line is escaped
    // the same way run_line escapes it.
    const std::string deep =
        R"({"cmd":"get_sha256","args":{"data":)" + std::string(300000, '[') + std::string(300000, ']') + "}}";
    EXPECT_EQ(driver.run_line(deep), compact(Json{{"invalid_line", deep}}));
}

// The names the pages call and the names they pass each argument under.
TEST(CommandTable, HoldsEveryCommandWithItsArgumentName) {
    using NameAndArgument = std::pair<std::string_view, std::string_view>;
    // Listed in the table's own order. An empty argument name marks a command whose body takes no
    // page argument.
    const std::vector<NameAndArgument> expected = {
        {"root_set", ""},
        {"initial_startup", ""},
        {"account_import", "path"},
        {"account_recover", ""},
        {"erase", ""},
        {"back_to_profile", ""},
        {"initial_startup_profile", ""},
        {"load_profile", ""},
        {"change_profile", "data"},
        {"select_profile", "data"},
        {"recover_profile", ""},
        {"bank_import", ""},
        {"profile_import", "data"},
        {"matrix_import", "data"},
        {"export_dat", "data"},
        {"check_icons", "data"},
        {"bank_export", "data"},
        {"profile_export_image", "data"},
        {"save_user_data", "data"},
        {"refresh_seed", "data"},
        {"theme_change", ""},
        {"sync", ""},
        {"set_clipboard", "data"},
        {"gen_pass_clipboard", "data"},
        {"pass_gen_one", "data"},
        {"new_pass_gen", ""},
        {"gen_mask", "data"},
        {"usb_str_regscan", ""},
        {"usb_str_scan", "data"},
        {"usb_str_setup", "data"},
        {"usb_str_clone", "data"},
        {"get_random", "data"},
        {"get_sha256", "data"},
        {"get_sha512", "data"},
    };
    std::vector<NameAndArgument> held;
    // Each row must also be reachable by its own name through find_command, and the collected
    // pairs must equal the list exactly, order included.
    for (const CommandRow& row : command_table) {
        held.emplace_back(row.name, row.argument);
        EXPECT_EQ(find_command(command_table, row.name)->name, row.name);
    }
    EXPECT_EQ(held, expected);
}

}  // namespace
}  // namespace tq

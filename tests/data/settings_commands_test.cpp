/*
 * Tests the settings commands of an entered account. bank_import and bank_export pass
 * imageBank.json through as text without parsing it. profile_import reads profile.json only from
 * the settings or switch folder. theme_change toggles the theme value. Before each test the
 * fixture writes a compact sample profile and an empty image bank, then enters the account, so
 * every command runs from inside it. Commands go through folder.call, which returns the answer
 * line; the size test instead calls bank_export directly so it can catch the CommandFailure.
 */
#include "data/settings_commands.hpp"

#include "archive/archive_limits.hpp"
#include "core/failure.hpp"
#include "support/account_fixture.hpp"

#include <gtest/gtest.h>

namespace tq::testing {
namespace {

const std::string id = std::string(64, 'c');
// The account's settings folder relative to the base, ending in a slash so file names append
// directly.
const std::string settings = "dat/accounts/" + id + "/dat/settings/";

class SettingsCommandsTest : public ::testing::Test {
protected:
    SettingsCommandsTest() {
        folder.add_account(id, compact(sample_profile(id)));
        folder.write(settings + "imageBank.json", R"({"images":[]})");
        folder.enter_account(id);
    }
    AccountFixture folder;
};

TEST_F(SettingsCommandsTest, BankRoundTripKeepsAnyTextByteForByte) {
    EXPECT_EQ(folder.call("bank_import"), answer(R"({"images":[]})"));
    // Text that is not JSON and the empty bank are included: export writes each verbatim and
    // import answers it unchanged, so nothing is parsed or reformatted.
    for (const std::string bank : {R"({ "images": [ {"image":"QUJD"} ] })", "not json at all", "", "ü \u2028"}) {
        EXPECT_EQ(folder.call("bank_export", bank), answer("success"));
        EXPECT_EQ(folder.read(settings + "imageBank.json"), bank);
        EXPECT_EQ(folder.call("bank_import"), answer(bank));
    }
    // This one-byte record is not valid UTF-8, and import gives no answer for it instead of
    // passing it through.
    folder.write(settings + "imageBank.json", "\xc3");
    EXPECT_EQ(folder.call("bank_import"), no_answer);
}

// A bank that no back-up could carry ends without an answer and leaves the
// stored one, so that every back-up written afterwards can be restored.
TEST_F(SettingsCommandsTest, ABankBeyondWhatAnArchiveMayHoldIsRefused) {
    // One byte over ArchiveLimits' largest_file, the smallest bank that must be refused.
    const std::string bank(ArchiveLimits{}.largest_file + 1, 'Q');
    EXPECT_THROW((void)bank_export(bank, folder.context()), CommandFailure);
    // After the refusal the stored bank is still the fixture's empty one.
    EXPECT_EQ(folder.read(settings + "imageBank.json"), R"({"images":[]})");
}

TEST_F(SettingsCommandsTest, ProfileImportReadsOnlyTheTwoSettingsFolders) {
    folder.write(settings + "profile.json", "{ \"theme\" : 1 }");
    EXPECT_EQ(folder.call("profile_import", "settings"), answer("{ \"theme\" : 1 }"));
    // No switch folder exists yet, so there is nothing to read and no answer.
    EXPECT_EQ(folder.call("profile_import", "switch"), no_answer);
    std::filesystem::create_directories(folder.path("dat/accounts/" + id + "/dat/switch"));
    folder.write("dat/accounts/" + id + "/dat/switch/profile.json", "pending");
    EXPECT_EQ(folder.call("profile_import", "switch"), answer("pending"));
    // Only the exact names settings and switch are accepted; a case change, another folder, a
    // parent path, a trailing slash and the empty name all give no answer.
    for (const std::string other : {"Settings", "back_file", "../dat/settings", "settings/", ""})
        EXPECT_EQ(folder.call("profile_import", other), no_answer) << other;
}

struct ThemeCase {
    std::string before;
    std::string after;
};

TEST_F(SettingsCommandsTest, ThemeChangeFlipsOnlyTheIntegersZeroAndOne) {
    const ThemeCase cases[] = {
        {R"({"theme":1,"x":2})", R"({"theme":0,"x":2})"},
        {R"({"theme":0,"x":2})", R"({"theme":1,"x":2})"},
        {"{\n  \"theme\": 2,\n  \"x\": [1, 2]\n}", R"({"theme":2,"x":[1,2]})"},
        {R"({"theme":1.0})", R"({"theme":1.0})"},
        {R"({"theme":0e0})", R"({"theme":0.0})"},
        {R"({"theme":"1"})", R"({"theme":"1"})"},
        {R"({"theme":true})", R"({"theme":true})"},
        {R"({"theme":-1})", R"({"theme":-1})"},
        {R"({"x":1})", R"({"x":1})"},
        {"[1, 0]", "[1,0]"},
    };
    // Only the integers 0 and 1 flip. Floats, strings, booleans, other integers, a missing key and
    // a non-object keep their value, but each is still rewritten compactly with success; for
    // example, 0e0 comes back as 0.0.
    for (const auto& [before, after] : cases) {
        folder.write(settings + "profile.json", before);
        EXPECT_EQ(folder.call("theme_change"), answer("success")) << before;
        EXPECT_EQ(folder.read(settings + "profile.json"), after) << before;
    }
    // Unparseable JSON gives no answer and leaves the file untouched.
    folder.write(settings + "profile.json", "{");
    EXPECT_EQ(folder.call("theme_change"), no_answer);
    EXPECT_EQ(folder.read(settings + "profile.json"), "{");
}

TEST_F(SettingsCommandsTest, ThemeChangeKeepsTheKeyInItsPlace) {
    EXPECT_EQ(folder.call("theme_change"), answer("success"));
    Json expected = sample_profile(id);
    // The sample's theme is set in place on the parsed profile, so comparing the compact texts
    // also checks that the key keeps its position.
    expected["theme"] = 0;
    EXPECT_EQ(folder.read(settings + "profile.json"), compact(expected));
}

}  // namespace
}  // namespace tq::testing

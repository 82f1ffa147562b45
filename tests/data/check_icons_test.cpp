/*
 * Checks the check_icons command against an icon bank written into the data folder. Before each
 * test, one account is registered, the bank is written with surrounding whitespace, and the driver
 * enters that account. The cases expect the query to be lowercased while stored names are compared
 * as written, the later of the two searched dup entries to win, and only the first 75 entries to
 * be searched.
 */
#include "support/account_fixture.hpp"

#include <gtest/gtest.h>

namespace tq::testing {
namespace {

const std::string id = std::string(64, 'e');

// A small icon bank: named entries first, fillers up to index 74, then one
// entry past the 75 that are searched.
Json small_bank() {
    Json sites = Json::array();
    auto add = [&sites](const Json& name, const Json& image) { sites.push_back({{"name", name}, {"image", image}}); };
    add("github", "data:image/jpeg;base64,R0g=");
    add("dup", "first");
    add("dup", "second");
    add("kb", "data:kelvin");
    add("straße", "data:sharp-s");
    add("i\u0307x", "data:dotted");
    add("quoted", "say \"hi\"\n");
    add("number", 12);
    add("list", Json::array({1, 2}));
    add("GitHub", "capital never matches");
    add(7, "no text name");
    sites.push_back({{"name", "no_image"}});
    while (sites.size() < 74) add("filler" + std::to_string(sites.size()), "f");
    add("edge", "data:74");
    add("late", "data:75");
    add("dup", "past the end");
    return {{"sites", sites}};
}

class CheckIconsTest : public ::testing::Test {
protected:
    CheckIconsTest() {
        folder.add_account(id, "{}");
        // The newlines and spaces around the bank check that padding does not stop it from being
        // read.
        folder.write("website_image.json", "\n    " + compact(small_bank()) + "\n    ");
        folder.enter_account(id);
    }
    AccountFixture folder;
};

struct IconCase {
    std::string name;
    std::string icon;
};

TEST_F(CheckIconsTest, Cases) {
    const IconCase cases[] = {
        {"github", "data:image/jpeg;base64,R0g="},
        {"GitHub", "data:image/jpeg;base64,R0g="},
        {"GITHUB", "data:image/jpeg;base64,R0g="},
        {"dup", "second"},
        {"\u212A"
         "B",
         "data:kelvin"},
        {"STRAßE", "data:sharp-s"},
        {"STRASSE", "fail"},
        {"\u0130X", "data:dotted"},
        {"ix", "fail"},
        {"quoted", R"(say \"hi\"\n)"},
        {"number", ""},
        {"list", "1,2"},
        {"no_image", "ul"},
        {"edge", "data:74"},
        {"late", "fail"},
        {"7", "fail"},
        {"", "fail"},
        {"git", "fail"},
    };
    // Each failing check is tagged with its query so the case can be found.
    for (const auto& [name, icon] : cases) EXPECT_EQ(folder.call("check_icons", name), answer(icon)) << name;
}

TEST_F(CheckIconsTest, EveryCallReadsTheBankAfresh) {
    folder.write("website_image.json", R"({"sites":[{"name":"github","image":"new"}]})");
    EXPECT_EQ(folder.call("check_icons", "github"), answer("new"));
    // A sites object instead of an array, a bare array and null each parse, but none yields a
    // match, so each is expected to answer fail.
    for (const char* bank : {R"({"sites":{"name":"github"}})", "[]", "null"}) {
        folder.write("website_image.json", bank);
        EXPECT_EQ(folder.call("check_icons", "github"), answer("fail")) << bank;
    }
    // Unparsable text and a missing file are expected to give no answer at all, unlike the fail
    // for a bank without a match.
    folder.write("website_image.json", "{");
    EXPECT_EQ(folder.call("check_icons", "github"), no_answer);
    std::filesystem::remove(folder.path("website_image.json"));
    EXPECT_EQ(folder.call("check_icons", "github"), no_answer);
}

}  // namespace
}  // namespace tq::testing

/*
 * Drives the profile list commands through AccountFixture. load_profile answers the stored list
 * text, change_profile stores the given text and renames accounts that already have a folder, and
 * select_profile and back_to_profile move between an account root and the base. Ids double as
 * folder names under dat/accounts, so ids that are no plain name are refused.
 */
#include "support/account_fixture.hpp"

#include <gtest/gtest.h>

namespace tq::testing {
namespace {

// Two 64-character ids; only an id passed to add_account gets a folder.
const std::string id_a(64, 'a');
const std::string id_b(64, 'b');

class ProfileListTest : public ::testing::Test {
protected:
    AccountFixture folder;
};

TEST_F(ProfileListTest, LoadProfileAnswersTheListUnparsed) {
    EXPECT_EQ(folder.call("load_profile"), answer(R"({"accounts":[]})"));
    // Text that is not JSON is still answered as it stands, because load_profile does not parse
    // the list.
    folder.write("dat/index.json", "{ not json");
    EXPECT_EQ(folder.call("load_profile"), answer("{ not json"));
    // Bytes that cannot be read as text give no answer at all.
    folder.write("dat/index.json", "\xff\xfe");
    EXPECT_EQ(folder.call("load_profile"), no_answer);
}

// id_b has no folder, so its entry is only stored in the list and no account is made for it.
TEST_F(ProfileListTest, ChangeProfileStoresTheTextAndRenamesEnteredProfiles) {
    folder.add_account(id_a, compact(sample_profile(id_a)));
    const std::string list = R"({"accounts": [{"name":"Bo","image":"data:b","id":")" + id_a +
                             R"("}, {"name":"New","image":"","id":")" + id_b + R"("}]})";
    EXPECT_EQ(folder.call("change_profile", list), answer("success"));
    EXPECT_EQ(folder.read("dat/index.json"), list);
    Json expected = sample_profile(id_a);
    expected["name"] = "Bo";
    expected["image"] = "data:b";
    EXPECT_EQ(folder.read("dat/accounts/" + id_a + "/dat/settings/profile.json"), compact(expected));
    EXPECT_FALSE(folder.exists("dat/accounts/" + id_b));
}

// One change_profile run: the list sent, the record before it, the answer expected, and the record
// expected after.
struct ChangeCase {
    const char* what;
    std::string list;
    std::string record_before;
    std::string line;
    std::string record_after;
};

TEST_F(ProfileListTest, ChangeProfileCases) {
    const std::string entry_a = R"({"name":"X","image":"i","id":")" + id_a + R"("})";
    // A missing image becomes null, new keys go after the existing ones, and a null record becomes
    // an object. A record that is an array or damaged JSON, and a list that is not JSON, has no
    // accounts array or has an id that is no text, all give no answer and leave the record as it
    // was.
    const ChangeCase cases[] = {
        {"no image gives null", R"({"accounts":[{"name":"X","id":")" + id_a + R"("}]})",
         R"({"name":"A","image":"p","k":1})", answer("success"), R"({"name":"X","image":null,"k":1})"},
        {"keys appended", R"({"accounts":[)" + entry_a + "]}", R"({"k":1})", answer("success"),
         R"({"k":1,"name":"X","image":"i"})"},
        {"later entry wins", R"({"accounts":[)" + entry_a + R"(,{"name":"Y","image":"j","id":")" + id_a + R"("}]})",
         R"({"name":"A"})", answer("success"), R"({"name":"Y","image":"j"})"},
        {"null record", R"({"accounts":[)" + entry_a + "]}", "null", answer("success"), R"({"name":"X","image":"i"})"},
        {"array record", R"({"accounts":[)" + entry_a + "]}", "[1]", no_answer, "[1]"},
        {"damaged record", R"({"accounts":[)" + entry_a + "]}", "{", no_answer, "{"},
        {"not JSON", "accounts", R"({"name":"A"})", no_answer, R"({"name":"A"})"},
        {"accounts no list", R"({"accounts":{}})", R"({"name":"A"})", no_answer, R"({"name":"A"})"},
        {"id not a text", R"({"accounts":[{"name":"X","id":5}]})", R"({"name":"A"})", no_answer, R"({"name":"A"})"},
    };
    const std::string record_path = "dat/accounts/" + id_a + "/dat/settings/profile.json";
    // The account folder exists, so every case updates the record of an entered profile.
    folder.add_account(id_a, "{}");
    for (const auto& item : cases) {
        folder.write(record_path, item.record_before);
        EXPECT_EQ(folder.call("change_profile", item.list), item.line) << item.what;
        // The list text is stored in every case, even when the call then gives no answer.
        EXPECT_EQ(folder.read("dat/index.json"), item.list) << item.what;
        EXPECT_EQ(folder.read(record_path), item.record_after) << item.what;
    }
}

// A new id gets an empty root folder to work in, and back_to_profile returns to the base.
TEST_F(ProfileListTest, SelectProfileCreatesTheAccountAndEntersItsRoot) {
    EXPECT_EQ(folder.call("select_profile", id_a), answer("success"));
    EXPECT_EQ(folder.working_directory(), folder.path("dat/accounts/" + id_a + "/root"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path("dat/accounts/" + id_a + "/root")));
    EXPECT_EQ(folder.call("back_to_profile"), answer("success"));
    EXPECT_EQ(folder.working_directory(), folder.base());
}

TEST_F(ProfileListTest, SelectProfileEntersAnExistingAccountUnchanged) {
    folder.add_account(id_a, compact(sample_profile(id_a)));
    const std::string before = folder.listing();
    EXPECT_EQ(folder.call("select_profile", id_a), answer("success"));
    EXPECT_EQ(folder.listing(), before);
    EXPECT_EQ(folder.working_directory(), folder.path("dat/accounts/" + id_a + "/root"));
}

// A file in the account folder's place makes the call fail, and the working directory stays at
// index_root, where the fixture starts.
TEST_F(ProfileListTest, SelectProfileFailsWhenTheAccountIsAFile) {
    folder.write("dat/accounts/" + id_a, "");
    EXPECT_EQ(folder.call("select_profile", id_a), no_answer);
    EXPECT_EQ(folder.working_directory(), folder.path("index_root"));
}

// Ids are folder names: none may reach outside dat/accounts.
const std::string refused_ids[] = {"../../x", "a/b", "..", ".", "", std::string("a\0b", 3), "/tmp", "../accounts2"};

// A refused id changes no file and does not move the working directory.
TEST_F(ProfileListTest, SelectProfileRefusesIdsThatAreNoPlainName) {
    const std::string before = folder.listing();
    for (const std::string& id : refused_ids) {
        EXPECT_EQ(folder.call("select_profile", id), no_answer) << id;
        EXPECT_EQ(folder.listing(), before) << id;
        EXPECT_EQ(folder.working_directory(), folder.path("index_root")) << id;
    }
}

// The refused id comes after id_a's entry. The list text is still stored, and id_a's record
// carries the name Z after each call, yet nothing reachable through the refused path is touched.
TEST_F(ProfileListTest, ChangeProfileStopsAtARefusedIdBeforeTouchingItsPath) {
    folder.add_account(id_a, compact(sample_profile(id_a)));
    // A record reachable through the refused id, which must stay as it is.
    std::filesystem::create_directories(folder.path("x/dat/settings"));
    folder.write("x/dat/settings/profile.json", "{}");
    for (const std::string& id : refused_ids) {
        const std::string list = R"({"accounts":[{"name":"Z","image":"z","id":")" + id_a +
                                 R"("},{"name":"Q","image":"q","id":)" + compact(Json(id)) + "}]}";
        const std::string before = folder.listing();
        EXPECT_EQ(folder.call("change_profile", list), no_answer) << id;
        EXPECT_EQ(folder.listing(), before) << id;
        EXPECT_EQ(folder.read("x/dat/settings/profile.json"), "{}") << id;
        EXPECT_EQ(folder.read("dat/index.json"), list) << id;
        EXPECT_EQ(read_json_text(folder.read("dat/accounts/" + id_a + "/dat/settings/profile.json"))["name"], "Z")
            << id;
    }
}

}  // namespace
}  // namespace tq::testing

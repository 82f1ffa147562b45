/*
 * Runs recover_profile against account folders laid out per case, then checks its answer line, the
 * index.json it leaves behind and that the working directory ends in index_root. The cases show
 * the following. Folders missing from the list are appended in folder-name order. Each appended
 * entry copies name and image from the folder's settings record, or null when a key is missing,
 * and takes its id from the folder name. A folder holding only root is skipped. Damaged input ends
 * without an answer and leaves the list as it was.
 */
#include "support/account_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tq::testing {
namespace {

// An account folder as a test lays it out.
struct Account {
    // Folder name under dat/accounts; for an unlisted folder, this becomes the id written to the
    // list, even when the record carries its own id.
    std::string id;
    // The settings record's text; empty: the folder holds only root.
    std::string record;
};

// One run: what names the case in failure output, list is index.json before the call, and line is
// the whole answer line expected.
struct RecoverCase {
    const char* what;
    std::string list;
    std::vector<Account> accounts;
    std::string line;
    // The list file afterwards; empty: unchanged.
    std::string list_after;
};

// An entry matching folder aa, so aa is never appended again and its record's changed name is not
// copied back.
const std::string listed_a = R"({"name":"A","image":"a","id":"aa"})";

TEST(RecoverProfileTest, Cases) {
    const RecoverCase cases[] = {
        {"every folder listed",
         R"({"accounts": [)" + listed_a + "]}",
         {{"aa", R"({"name":"changed"})"}},
         answer("fail"),
         ""},
        {"unlisted folder comes back",
         R"({"accounts":[]})",
         {{"bb", R"({"id":"other","name":"B","image":"b","k":1})"}},
         answer("success"),
         R"({"accounts":[{"name":"B","image":"b","id":"bb"}]})"},
        {"missing keys copy as null",
         R"({"accounts":[],"x":1})",
         {{"bb", "[]"}},
         answer("success"),
         R"({"accounts":[{"name":null,"image":null,"id":"bb"}],"x":1})"},
        {"only root is skipped", R"({"accounts":[]})", {{"bb", ""}}, answer("fail"), ""},
        {"duplicates stay, each folder once",
         R"({"accounts":[)" + listed_a + "," + listed_a + "]}",
         {{"aa", R"({"name":"A2"})"}, {"cc", R"({"name":"C"})"}, {"bb", R"({"name":"B"})"}},
         answer("success"),
         R"({"accounts":[)" + listed_a + "," + listed_a +
             R"(,{"name":"B","image":null,"id":"bb"},{"name":"C","image":null,"id":"cc"}]})"},
        {"ids compare case-sensitively",
         R"({"accounts":[{"id":"AA"}]})",
         {{"aa", R"({"name":"a"})"}},
         answer("success"),
         R"({"accounts":[{"id":"AA"},{"name":"a","image":null,"id":"aa"}]})"},
        {"damaged record of a listed folder",
         R"({"accounts":[)" + listed_a + "]}",
         {{"aa", "{"}, {"bb", "{}"}},
         no_answer,
         ""},
        {"entry without a text id", R"({"accounts":[{"id":1}]})", {{"bb", "{}"}}, no_answer, ""},
        {"accounts no list", R"({"accounts":"x"})", {{"bb", "{}"}}, no_answer, ""},
        {"list not JSON", "[", {{"bb", "{}"}}, no_answer, ""},
    };
    for (const auto& item : cases) {
        AccountFixture folder;
        folder.write("dat/index.json", item.list);
        for (const auto& [id, record] : item.accounts) {
            // An empty record lays out a folder with only root inside, the layout recover_profile
            // skips.
            if (record.empty())
                std::filesystem::create_directories(folder.path("dat/accounts/" + id + "/root"));
            else
                folder.add_account(id, record);
        }
        // A plain file among the account folders; no case's expected list holds an entry for it.
        folder.write("dat/accounts/a_file", "");
        EXPECT_EQ(folder.call("recover_profile"), item.line) << item.what;
        // An empty list_after means the list must stay byte for byte, as in every failing case.
        EXPECT_EQ(folder.read("dat/index.json"), item.list_after.empty() ? item.list : item.list_after) << item.what;
        // Every case, failing ones included, must end with the working directory in index_root.
        EXPECT_EQ(folder.working_directory(), folder.path("index_root")) << item.what;
    }
}

}  // namespace
}  // namespace tq::testing

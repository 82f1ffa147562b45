/*
 * Checks write_account_defaults, run with the context standing in an account's root. It creates
 * the account's settings and backup folders and writes four default settings records. The profile
 * takes its name and image from the account's entry in the profile list, holds fresh random salts
 * and masks, and keeps its keys in a fixed order. Files already present are left alone. A missing
 * or damaged profile list fails the command after the folders are made, and a file standing where
 * a folder belongs is not replaced.
 */
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "data/account_records.hpp"
#include "support/account_fixture.hpp"
#include "support/file_writing.hpp"
#include "support/test_services.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::account_id;
using testing::AccountFixture;
using testing::folder_names;

// True when every character of text is in allowed; empty text passes.
bool only_chars(const std::string& text, const char* allowed) {
    return text.find_first_not_of(allowed) == std::string::npos;
}

TEST(WriteAccountDefaults, GivesAnAccountHoldingOnlyRootItsTree) {
    AccountFixture tree(R"({"accounts":[{"name":"Ann","image":"data:image/png;base64,AA","id":")" + account_id +
                        R"("}]})");
    tree.enter_account();
    write_account_defaults(tree.context());

    EXPECT_EQ(folder_names(tree.account()), (std::vector<std::string>{"dat", "root"}));
    EXPECT_EQ(folder_names(tree.account() / "dat"), (std::vector<std::string>{"back_file", "settings"}));
    EXPECT_TRUE(fs::is_empty(tree.backups()));
    EXPECT_TRUE(fs::is_empty(tree.root()));
    EXPECT_EQ(tree.context().working_directory.current(), tree.root());
    EXPECT_EQ(
        read_record(tree.settings() / "credentials.json"),
        R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],"passCard":[]},"notes":)"
        R"([]})");
    EXPECT_EQ(read_record(tree.settings() / "temp.json"), "{}");
    EXPECT_EQ(read_record(tree.settings() / "imageBank.json"), R"({"images":[]})");
    EXPECT_EQ(folder_names(tree.settings()),
              (std::vector<std::string>{"credentials.json", "imageBank.json", "profile.json", "temp.json"}));

    // The profile must be written compact and read back to the same text, so its key order is
    // exactly the order the writer used.
    const std::string text = read_record(tree.settings() / "profile.json");
    const Json profile = read_json_text(text);
    EXPECT_EQ(compact(profile), text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : profile.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "image", "account", "config", "theme", "grid", "set",
                                              "set_new_pass", "sa", "sat", "iv", "tag", "len", "mask_one", "mask_two",
                                              "hardware_key", "usb_path", "extensionVer"}));
    EXPECT_EQ(profile["id"], account_id);
    EXPECT_EQ(profile["name"], "Ann");
    EXPECT_EQ(profile["image"], "data:image/png;base64,AA");
    // The flags and numbers that follow the image have fixed default values.
    EXPECT_NE(
        text.find(R"(AA","account":false,"config":false,"theme":1,"grid":0,"set":false,"set_new_pass":false,"sa":")"),
        std::string::npos);
    // Both salts are 256 lowercase hex characters, drawn separately, so they differ.
    for (const char* key : {"sa", "sat"}) {
        const auto& salt = profile[key].get_ref<const std::string&>();
        EXPECT_EQ(salt.size(), 256u) << key;
        EXPECT_TRUE(only_chars(salt, "0123456789abcdef")) << key;
    }
    EXPECT_NE(profile["sa"], profile["sat"]);
    // Each mask is a decimal number of at most 156 digits, with no leading zero unless it is 0
    // itself.
    for (const char* key : {"mask_one", "mask_two"}) {
        const auto& mask = profile[key].get_ref<const std::string&>();
        EXPECT_TRUE(only_chars(mask, "0123456789") && !mask.empty()) << mask;
        EXPECT_TRUE(mask == "0" || mask.front() != '0') << mask;
        EXPECT_LE(mask.size(), 156u);
    }
    EXPECT_EQ(text.substr(text.find(R"("hardware_key")")), R"("hardware_key":0,"usb_path":"","extensionVer":0})");
    EXPECT_NE(text.find(R"("iv":"0","tag":"0","len":0,"mask_one":")"), std::string::npos);
}

TEST(WriteAccountDefaults, LeavesEveryExistingFileExactlyAlone) {
    AccountFixture tree;
    tree.enter_account();
    write_account_defaults(tree.context());
    // The second run finds the empty and the unparsable file present and keeps both. It keeps
    // imageBank.json byte for byte and writes only the removed temp.json.
    write_whole_file(tree.settings() / "profile.json", "");
    write_whole_file(tree.settings() / "credentials.json", "not json at all");
    const std::string image_bank = read_record(tree.settings() / "imageBank.json");
    fs::remove(tree.settings() / "temp.json");

    write_account_defaults(tree.context());

    EXPECT_EQ(read_record(tree.settings() / "profile.json"), "");
    EXPECT_EQ(read_record(tree.settings() / "credentials.json"), "not json at all");
    EXPECT_EQ(read_record(tree.settings() / "imageBank.json"), image_bank);
    EXPECT_EQ(read_record(tree.settings() / "temp.json"), "{}");
    EXPECT_EQ(folder_names(tree.settings()).size(), 4u) << "no temporary file stays behind";
}

// The second run draws random values even though it keeps the existing profile. The profile
// rewritten by the third run therefore matches the third profile built from a fresh counting
// source.
TEST(WriteAccountDefaults, DrawsFreshRandomValuesOnEveryRun) {
    AccountFixture tree;
    tree.enter_account();
    write_account_defaults(tree.context());
    write_account_defaults(tree.context());
    fs::remove(tree.settings() / "profile.json");
    write_account_defaults(tree.context());

    testing::CountingRandomSource same_stream;
    for (int run = 0; run < 2; ++run) (void)default_profile_settings(account_id, {}, same_stream);
    EXPECT_EQ(read_record(tree.settings() / "profile.json"),
              compact(default_profile_settings(account_id, {}, same_stream)));
}

// The folders are created before the profile list is read, so they remain after the failure, while
// no settings record is written.
TEST(WriteAccountDefaults, WithoutAProfileListMakesTheFoldersThenFails) {
    AccountFixture tree;
    tree.enter_account();
    fs::remove(tree.base() / "dat" / "index.json");
    EXPECT_THROW(write_account_defaults(tree.context()), CommandFailure);
    EXPECT_TRUE(fs::is_directory(tree.settings()));
    EXPECT_TRUE(fs::is_directory(tree.backups()));
    EXPECT_TRUE(fs::is_empty(tree.settings()));
}

TEST(WriteAccountDefaults, FailsOnADamagedProfileListAfterTheFolders) {
    // An empty list, a cut-off object and a byte that is not UTF-8 each fail before any record is
    // written.
    for (const char* list : {"", "{", "\xff"}) {
        AccountFixture tree(list);
        tree.enter_account();
        EXPECT_THROW(write_account_defaults(tree.context()), CommandFailure) << list;
        EXPECT_TRUE(fs::is_empty(tree.settings())) << list;
    }
}

TEST(WriteAccountDefaults, TakesAFileWhereAFolderBelongsAsPresent) {
    AccountFixture tree;
    tree.enter_account();
    // A plain file named dat is not replaced by a folder: the command fails and the file keeps its
    // empty content.
    write_whole_file(tree.account() / "dat", "");
    EXPECT_THROW(write_account_defaults(tree.context()), CommandFailure);
    EXPECT_EQ(read_record(tree.account() / "dat"), "");
}

}  // namespace
}  // namespace tq

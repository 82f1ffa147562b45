/*
 * Tests save_user_data against an account fixture, both directly and through the command
 * dispatcher via call. Each save must encrypt the record into a new credentials file and refresh
 * the profile's iv, tag and len. It must also raise extensionVer by one while other profile fields
 * keep their values and order. When a key slot is empty or the record is refused, nothing may
 * change. read_vault with the same slot texts proves the written vault decrypts back to the
 * record.
 */
#include "vault/save_user_data.hpp"

#include "core/failure.hpp"
#include "support/account_fixture.hpp"
#include "vault/vault_file.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

// The decrypted vault is compared with this exact text, so the save must store the record byte for
// byte as given.
constexpr const char* record =
    R"({"passwords":[{"title":"t","passLength":16,"passLengthOld":12,"complexity":3,"complexityOld":2,)"
    R"("pass":"p1","passOld":"p0","salt":"s1","saltOld":"s0"}],"notes":[{"secure":"1","body":"b"}]})";

std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    // Walks the object with its iterator, so keys come out in stored order; the expected list
    // below is insertion order, not sorted.
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// An entered account whose vault was never written, after a login.
class SaveUserDataTest : public ::testing::Test, protected testing::AccountFixture {
protected:
    // Fills both key slots in the context's storage as a login would; save_user_data reads its
    // keys from there, and read_vault later takes the same texts.
    SaveUserDataTest() {
        add_account(testing::account_id,
                    R"({"id":"acc","sa":"salt","iv":"0","tag":"0","len":0,"mask_one":"m1","extensionVer":3,"grid":4})");
        enter_account();
        set_slot(secure_key_slot, "secure", context().storage);
        set_slot(vault_key_slot, "vault", context().storage);
    }
};

TEST_F(SaveUserDataTest, EverySaveWritesAFreshVaultAndCountsIt) {
    const Json before = profile();
    ASSERT_EQ(save_user_data(record, context().storage, context()), "success");
    const std::string first_file = credentials_text();
    const Json first = profile();
    ASSERT_EQ(save_user_data(record, context().storage, context()), "success");
    const Json second = profile();

    EXPECT_NE(credentials_text(), first_file);
    EXPECT_NE(second["iv"], first["iv"]);
    EXPECT_NE(second["tag"], first["tag"]);
    // Two saves, starting from the fixture's extensionVer of 3, must give 5.
    EXPECT_EQ(second["extensionVer"], before["extensionVer"].get<std::uint64_t>() + 2);
    EXPECT_EQ(keys_of(second), keys_of(before));
    for (const char* kept : {"id", "sa", "mask_one", "grid"}) EXPECT_EQ(second[kept], before[kept]) << kept;
    EXPECT_EQ(read_vault("vault", "secure", context()).text, record);
}

TEST_F(SaveUserDataTest, VaultFieldsMissingFromTheProfileAreAppended) {
    write_profile(R"({"extensionVer":0,"id":"acc"})");
    ASSERT_EQ(save_user_data(testing::template_vault, context().storage, context()), "success");
    const Json saved = profile();
    // The missing iv, tag and len are appended after the existing keys in that order, and
    // extensionVer 0 becomes 1.
    EXPECT_EQ(keys_of(saved), (std::vector<std::string>{"extensionVer", "id", "iv", "tag", "len"}));
    EXPECT_EQ(saved["extensionVer"], 1);
    EXPECT_EQ(saved["len"], std::string(testing::template_vault).size());
}

TEST_F(SaveUserDataTest, WritesNothingBeforeALogin) {
    const std::string profile_before = profile_text();
    const std::string credentials_before = credentials_text();
    // Each pass empties one of the two slots in a separate Storage, so an empty secure key or an
    // empty vault key alone must refuse the save and leave both files untouched.
    for (const std::size_t emptied : {secure_key_slot, vault_key_slot}) {
        Storage storage;
        set_slot(secure_key_slot, "secure", storage);
        set_slot(vault_key_slot, "vault", storage);
        set_slot(emptied, "", storage);
        EXPECT_THROW((void)save_user_data(record, storage, context()), CommandFailure);
    }
    EXPECT_EQ(profile_text(), profile_before);
    EXPECT_EQ(credentials_text(), credentials_before);
}

// The command through the real command table and dispatcher.
class SaveUserDataDriverTest : public SaveUserDataTest {};

TEST_F(SaveUserDataDriverTest, AnswersSuccessAndTheVaultOpens) {
    EXPECT_EQ(call("save_user_data", record), R"({"answer":"success"})");
    // The fixture starts at extensionVer 3, so one save through the dispatcher gives 4.
    EXPECT_EQ(profile()["extensionVer"], 4);
    EXPECT_EQ(read_vault("vault", "secure", context()).text, record);
}

// The saved record with one field of its login set to a value, or removed
// for a null.
std::string with_login_field(const char* field, const Json& value) {
    Json changed = read_json_text(record);
    Json& login = changed["passwords"][0];
    if (value.is_null()) {
        login.erase(field);
    } else {
        login[field] = value;
    }
    return compact(changed);
}

// Records refused before anything is written, among them logins whose
// fields reading could not restore: stored, they would end every login.
TEST_F(SaveUserDataDriverTest, RefusedRecordsGetNoAnswerAndChangeNothing) {
    // A first save that succeeds gives a real vault to compare against, so an unchanged file after
    // each refusal shows nothing was rewritten.
    ASSERT_EQ(call("save_user_data", record), R"({"answer":"success"})");
    const std::string profile_before = profile_text();
    const std::string credentials_before = credentials_text();
    // Refused: a note's secure as a number or boolean, a note without secure, text that is not
    // JSON, numeric login fields given as strings, a fraction, an array, or 2^63 (one past the
    // signed 64-bit range), a pass that is not a string, a missing saltOld, and a login that is
    // not an object.
    for (const std::string& refused : {
             std::string(R"({"notes":[{"secure":1}]})"),
             std::string(R"({"notes":[{"secure":true}]})"),
             std::string(R"({"notes":[{"body":"b"}]})"),
             std::string("not json"),
             with_login_field("complexity", "3"),
             with_login_field("passLength", "16"),
             with_login_field("passLengthOld", 12.5),
             with_login_field("complexityOld", Json::array({2})),
             with_login_field("passLength", 9223372036854775808U),
             with_login_field("pass", 5),
             with_login_field("saltOld", nullptr),
             std::string(R"({"passwords":["login"]})"),
         }) {
        EXPECT_EQ(call("save_user_data", refused), R"({"no_answer":true})") << refused;
        EXPECT_EQ(profile_text(), profile_before) << refused;
        EXPECT_EQ(credentials_text(), credentials_before) << refused;
    }
}

}  // namespace
}  // namespace tq

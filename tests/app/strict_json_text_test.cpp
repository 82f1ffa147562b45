// JSON texts that page calls carry, read through the real command table and
// dispatcher: only white space may follow the value, and an integer is
// either kept exactly or the call ends without an answer.
#include "core/json_text.hpp"
#include "support/account_fixture.hpp"
#include "support/temp_folder.hpp"
#include "vault/digests.hpp"
#include "vault/vault_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

using namespace std::string_literals;

// An entered account whose vault was never written, after a login.
class StrictJsonTextTest : public ::testing::Test, protected testing::AccountFixture {
protected:
    // Adds an account with a sample profile, enters it, and puts "secure" and "vault" in the key
    // slots. read_vault in AVaultNoteKeepsTheRangesEndsExactly reads the vault back with those
    // same two values.
    StrictJsonTextTest() {
        add_account(testing::account_id, compact(testing::sample_profile(testing::account_id)));
        enter_account();
        set_slot(secure_key_slot, "secure", context().storage);
        set_slot(vault_key_slot, "vault", context().storage);
    }
};

// data is a std::string, so a NUL and the bytes after it reach the call whole.
struct CallCase {
    const char* name;
    std::string command;
    std::string data;
    std::string expected;
};

TEST_F(StrictJsonTextTest, OnlyWhiteSpaceFollowsTheValueAndIntegersStayExact) {
    const std::string no_answer = testing::no_answer;
    // The ""s literals keep their embedded NUL, which a plain char pointer would cut off. The
    // extremes 18446744073709551615 and -9223372036854775808 are accepted and hashed as their
    // decimal texts joined, while one past either end, or any larger integer, ends the call with
    // no_answer.
    const CallCase cases[] = {
        {"NUL then junk after a hash input", "get_sha256", "[\"a\"]\0junk"s, no_answer},
        {"NUL alone after a hash input", "get_sha256", "[\"a\"]\0"s, no_answer},
        {"NUL between white space", "get_sha512", "[[\"a\"]] \0 "s, no_answer},
        {"NUL before the value", "get_sha256", "\0[\"a\"]"s, no_answer},
        {"white space after the value", "get_sha256", "[\"a\"] \t\r\n", testing::answer(sha256_text_hex("a"))},
        {"integer past the unsigned range", "get_sha512", "[[99999999999999999999]]", no_answer},
        {"one past the unsigned range", "get_sha512", "[[18446744073709551616]]", no_answer},
        {"one past the signed range", "get_sha512", "[[-9223372036854775809]]", no_answer},
        {"the range's ends kept exactly", "get_sha512", "[[18446744073709551615,-9223372036854775808]]",
         testing::answer(sha512_text_hex("18446744073709551615-9223372036854775808"))},
        {"NUL then garbage after a record", "save_user_data", "{\"notes\":[]}\0{\"garbage"s, no_answer},
        {"a note with an integer past the range", "save_user_data",
         R"({"notes":[{"secure":"0","n":99999999999999999999}]})", no_answer},
    };
    // Besides the reply, each case checks that the profile and credentials texts are byte for byte
    // unchanged, so a refused call leaves nothing written.
    for (const auto& [name, command, data, expected] : cases) {
        const std::string profile_before = profile_text();
        const std::string credentials_before = credentials_text();
        EXPECT_EQ(call(command, data), expected) << name;
        EXPECT_EQ(profile_text(), profile_before) << name;
        EXPECT_EQ(credentials_text(), credentials_before) << name;
    }
}

// The largest unsigned and smallest signed 64-bit integers must survive a save and a vault read as
// the identical record text.
TEST_F(StrictJsonTextTest, AVaultNoteKeepsTheRangesEndsExactly) {
    const std::string record =
        R"({"notes":[{"secure":"1","n":18446744073709551615},{"secure":"0","m":-9223372036854775808}]})";
    ASSERT_EQ(call("save_user_data", record), testing::answer("success"));
    EXPECT_EQ(read_vault("vault", "secure", context()).text, record);
}

// Uses a fresh driver with no account, since get_random works without one.
TEST(StrictJsonCallLine, ALineWithANulAfterTheCallIsNoCall) {
    testing::TempFolder folder;
    HeadlessDriver driver(folder.path(), system_services());
    const std::string call = R"({"cmd":"get_random","args":{"data":"0"}})";
    // A count of "0" answers with an empty string.
    EXPECT_EQ(driver.run_line(call), testing::answer(""));
    EXPECT_EQ(driver.run_line(call + "\0 junk"s),
              R"({"invalid_line":"{\"cmd\":\"get_random\",\"args\":{\"data\":\"0\"}}\u0000 junk"})");
}

}  // namespace
}  // namespace tq

// Every byte a vault write stores and a read answers, over varied records,
// with the repeatable random source: the expected files were made by an
// earlier build of the vault code and are kept as fixtures, so any change of
// a stored or answered byte shows here.
#include "core/failure.hpp"
#include "core/json_text.hpp"
#include "support/account_fixture.hpp"
#include "vault/digests.hpp"
#include "vault/vault_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tq {
namespace {

constexpr const char* vault_key = "vault-key-material";
constexpr const char* secure_key = "secure-key-material";

std::filesystem::path fixture(const std::string& name) { return std::filesystem::path(TQ_FIXTURES) / name; }

std::string fixture_text(const std::string& name) {
    std::ifstream file(fixture(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A fresh account with the sample profile, so that every write starts from
// the random source's first value.
class StoredBytes : public testing::AccountFixture {
public:
    StoredBytes() {
        add_account(testing::account_id, compact(testing::sample_profile(testing::account_id)));
        enter_account();
    }
    void write(const std::string& record) { write_vault(vault_key, secure_key, record, context()); }
    [[nodiscard]] std::string read() { return read_vault(vault_key, secure_key, context()).text; }
};

TEST(VaultBytes, WriteAndReadGiveTheSameBytesAsBefore) {
    StoredBytes account;
    account.write(fixture_text("varied_vault_record.json"));
    EXPECT_EQ(account.credentials_text(), fixture_text("varied_vault_credentials.json"));
    EXPECT_EQ(account.profile_text(), fixture_text("varied_vault_profile.json"));
    EXPECT_EQ(account.read(), fixture_text("varied_vault_opened.json"));
}

// A record holding logins that could not be read back is refused before
// anything is written.
TEST(VaultBytes, ARecordThatCannotBeReadBackIsNotWritten) {
    StoredBytes account;
    EXPECT_THROW(account.write(fixture_text("odd_vault_record.json")), CommandFailure);
}

// A vault of 3,000 entries of every kind, its stored record many times the
// size of any piece a write or read works in; compared by digest.
std::string generated_record() {
    std::string text = R"({"passwords":[)";
    for (int n = 0; n < 1000; ++n) {
        if (n > 0) text.push_back(',');
        append_compact(text, Json{{"title", "Site " + std::to_string(n) + (n % 7 == 0 ? " \xc3\xa9" : "")},
                                  {"passLength", n % 40},
                                  {"passLengthOld", n},
                                  {"complexity", n % 5},
                                  {"complexityOld", -n},
                                  {"pass", std::string(static_cast<std::size_t>(n % 97), 'p')},
                                  {"passOld", "old \"" + std::to_string(n) + "\""},
                                  {"salt", std::string(64, static_cast<char>('a' + n % 26))},
                                  {"saltOld", ""},
                                  {"uid", std::to_string(n)}});
    }
    text += R"(],"payment":[)";
    for (int n = 0; n < 500; ++n) {
        if (n > 0) text.push_back(',');
        append_compact(text, Json{{"secure", n % 3 == 0 ? "0" : "1"}, {"number", n * 1000003}, {"limit", n * 0.25}});
    }
    text += R"(],"identification":{"passports":[],"driversLicence":[{"secure":"1","id":"D"}],"passCard":[]},"notes":[)";
    for (int n = 0; n < 1500; ++n) {
        if (n > 0) text.push_back(',');
        append_compact(text, Json{{"secure", n % 2 == 0 ? "1" : "0"},
                                  {"body", std::string(static_cast<std::size_t>(n % 600), 'n') + "\n\t\xe4\xb8\xad"}});
    }
    text += "]}";
    return text;
}

TEST(VaultBytes, ALargeVaultGivesTheSameBytesAsBefore) {
    StoredBytes account;
    account.write(generated_record());
    const Json expected = read_json_text(fixture_text("generated_vault_digests.json"));
    EXPECT_EQ(sha256_text_hex(account.credentials_text()), expected["credentials"]);
    EXPECT_EQ(sha256_text_hex(account.profile_text()), expected["profile"]);
    EXPECT_EQ(sha256_text_hex(account.read()), expected["opened"]);
}

}  // namespace
}  // namespace tq

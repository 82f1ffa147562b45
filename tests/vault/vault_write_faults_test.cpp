// A vault write cut short at any step (a failing disk, or a kill, which
// leaves what a failure leaves before the next start) must leave a vault
// that opens: the old pair or the new, never a mix.
#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"
#include "support/account_fixture.hpp"
#include "vault/vault_file.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace tq {
namespace {

constexpr const char* vault_key = "vault-key-material";
constexpr const char* secure_key = "secure-key-material";
constexpr const char* old_record =
    R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],"passCard":[]},"notes":)"
    R"([{"secure":"0","n":"old"}]})";
constexpr const char* new_record =
    R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],"passCard":[]},"notes":)"
    R"([{"secure":"1","n":"new"}]})";

// Profile fields that must land with the vault they belong to, as a
// re-seed's masks do.
const Json old_mask = {{"mask_one", "11"}};
const Json new_mask = {{"mask_one", "22"}};

// An entered account whose vault was never written.
class VaultWriteFaults : public ::testing::Test, protected testing::AccountFixture {
protected:
    VaultWriteFaults() {
        add_account(testing::account_id, compact(testing::sample_profile(testing::account_id)));
        enter_account();
    }
    [[nodiscard]] std::string opened() {
        const VaultReading reading = read_vault(vault_key, secure_key, context());
        return reading.opened ? reading.text : "does not open";
    }
};

// A failing step, after which the write goes on cleaning up, and a crash,
// after which nothing more reaches the disk, leave the same guarantee, for
// the profile fields written with the vault too. A write cut after its
// commit counts as done: the next reader finishes it.
TEST_F(VaultWriteFaults, AWriteCutAtAnyStepLeavesTheOldVaultOrTheNew) {
    for (const auto then : {InjectedFileFaults::Then::recover, InjectedFileFaults::Then::crash}) {
        bool new_seen_after_a_cut = false;
        for (std::size_t k = 1;; ++k) {
            write_vault(vault_key, secure_key, old_record, context(), old_mask);
            bool cut = false;
            {
                const InjectedFileFaults faults(k, then);
                try {
                    write_vault(vault_key, secure_key, new_record, context(), new_mask);
                } catch (const CommandFailure&) {
                    cut = true;
                }
            }
            // A command that reads the profile and writes it back whole (as
            // theme_change does) keeps the vault fields that fit the vault.
            replace_record(profile_path(), read_record(profile_path()));
            const std::string record = opened();
            EXPECT_TRUE(record == old_record || record == new_record) << "step " << k << ": " << record;
            EXPECT_EQ(profile()["mask_one"], (record == new_record ? new_mask : old_mask)["mask_one"]) << "step " << k;
            if (!cut) {
                EXPECT_EQ(record, new_record);
                EXPECT_GT(k, 6u) << "fewer disk steps than a paired write takes";
                break;
            }
            new_seen_after_a_cut |= record == new_record;
            ASSERT_LT(k, 100u) << "the write never got through";
        }
        EXPECT_TRUE(new_seen_after_a_cut) << "no cut fell after the commit";
        for (const auto& entry : std::filesystem::directory_iterator(settings()))
            EXPECT_FALSE(is_temporary_name(entry.path().filename().string())) << entry.path();
    }
}

}  // namespace
}  // namespace tq

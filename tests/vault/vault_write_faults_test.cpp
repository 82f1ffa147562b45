// A vault write cut short at any step (a failing disk, or a kill, which
// leaves what a failure leaves before the next start) must leave a vault
// that opens: the old pair or the new, never a mix.
#include "core/failure.hpp"
#include "core/files.hpp"
#include "support/failing_step.hpp"
#include "vault/vault_file.hpp"
#include "vault_fixture.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace tq {
namespace {

constexpr const char* vault_key = "vault-key-material";
constexpr const char* secure_key = "secure-key-material";
constexpr const char* old_record =
    R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],"passCard":[]},"notes":[{"secure":"0","n":"old"}]})";
constexpr const char* new_record =
    R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],"passCard":[]},"notes":[{"secure":"1","n":"new"}]})";

using testing::FailingStep;

class VaultWriteFaults : public ::testing::Test, protected testing::VaultFixture {
protected:
    [[nodiscard]] std::string opened() {
        const VaultReading reading = read_vault(vault_key, secure_key, context);
        return reading.opened ? reading.text : "does not open";
    }
};

TEST_F(VaultWriteFaults, AWriteFailingAtAnyStepLeavesTheOldVaultOrTheNew) {
    int k = 1;
    for (;; ++k) {
        write_vault(vault_key, secure_key, old_record, context);
        bool failed = false;
        {
            FailingStep failing(k);
            try {
                write_vault(vault_key, secure_key, new_record, context);
            } catch (const CommandFailure&) {
                failed = true;
            }
        }
        const std::string record = opened();
        EXPECT_TRUE(record == old_record || record == new_record) << "step " << k << ": " << record;
        if (!failed) {
            EXPECT_EQ(record, new_record);
            break;
        }
        ASSERT_LT(k, 100) << "the write never got through";
    }
    EXPECT_GT(k, 6) << "fewer disk steps than a paired write takes";
    for (const auto& entry : std::filesystem::directory_iterator(settings()))
        EXPECT_FALSE(is_temporary_name(entry.path().filename().string())) << entry.path();
}

// The first rename commits the list of renames; a write stopped after it,
// with one or both files still under their temporary names, counts as done:
// the next reader finishes it.
TEST_F(VaultWriteFaults, AWriteStoppedAfterItsCommitIsFinishedByTheNextReader) {
    for (int failing_rename : {2, 3}) {
        write_vault(vault_key, secure_key, old_record, context);
        int renames = 0;
        set_file_fault_seam([&](std::string_view step) {
            if (step == "rename" && ++renames == failing_rename) fail("killed");
        });
        EXPECT_THROW(write_vault(vault_key, secure_key, new_record, context), CommandFailure);
        set_file_fault_seam({});
        EXPECT_EQ(opened(), new_record) << "rename " << failing_rename;
        EXPECT_FALSE(std::filesystem::exists(settings() / "replacing.tmp-list"));
    }
}

}  // namespace
}  // namespace tq

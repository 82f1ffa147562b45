// The first login cut short at every one of its disk steps.
#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"
#include "login/image_grid_login.hpp"
#include "login/login_keys.hpp"
#include "login/login_material.hpp"
#include "login_life.hpp"
#include "vault/vault_file.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> grid = testing::grid_pictures(3, 3);
const std::vector<std::string> picked = testing::picks(grid, {1, 5, 7, 3});

// After a crash at any step, either "set" is still false beside the plain
// vault, which the next login encrypts, or "set" is true and the vault
// opens with the keys of the pictures. The keys are derived once: the
// masks the first login derives with do not change.
TEST(FirstLoginCut, AtEveryStepThePlainVaultIsUnsetOrTheSealedVaultIsSet) {
    testing::LoginLife life(grid, 0);
    const fs::path data_folder = life.account() / "dat";
    testing::TempFolder copy;
    fs::copy(data_folder, copy.path() / "dat", fs::copy_options::recursive);
    const std::string plain_vault = read_record(life.settings() / credentials_file_name);
    const LoginMaterial material = build_login_material(picked);
    const LoginKeys keys =
        derive_login_keys(material.hash_one_origin, life.profile(), material.full_chunk, material.piece_length);

    bool set_after_a_cut = false;
    std::size_t k = 1;
    for (;; ++k) {
        fs::remove_all(data_folder);
        fs::copy(copy.path() / "dat", data_folder, fs::copy_options::recursive);
        bool cut = false;
        {
            const InjectedFileFaults crash(k, InjectedFileFaults::Then::crash);
            try {
                (void)unlock_vault(testing::login_request("settings", picked), LoginSlots{}, life.context());
            } catch (const CommandFailure&) {
                cut = true;
            }
        }
        const bool set = life.profile()["set"] == true;
        if (set)
            EXPECT_TRUE(read_vault(keys.vault_key, keys.secure_key, life.context()).opened) << "step " << k;
        else
            EXPECT_EQ(read_record(life.settings() / credentials_file_name), plain_vault) << "step " << k;
        if (!cut) {
            EXPECT_TRUE(set);
            break;
        }
        set_after_a_cut |= set;
        ASSERT_LT(k, 100u) << "the first login never got through";
    }
    EXPECT_TRUE(set_after_a_cut) << "no cut fell after the commit";
}

}  // namespace
}  // namespace tq

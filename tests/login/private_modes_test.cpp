// Whatever the umask, the data folder a profile's life builds is its user's
// alone: folders 0700, files 0600, back-ups and drive key files included.
#include "login_life.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::LoginLife;
using testing::picks;

// Restores the process's umask when it goes.
class ScopedUmask {
public:
    // umask returns the mask it replaces, which is kept so it can be restored.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    // Copies are deleted so the old mask is restored only once.
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

void expect_private(const fs::path& path) {
    // symlink_status judges a link itself rather than what it points to.
    const auto status = fs::symlink_status(path);
    // Masking with perms::all drops the set-id and sticky bits, leaving the nine permission bits.
    const auto mode = status.permissions() & fs::perms::all;
    const auto expected =
        fs::is_directory(status) ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(mode, expected) << path;
}

TEST(PrivateModes, AProfileLifeLeavesOnlyPrivateFoldersAndFiles) {
    const auto grid = testing::grid_pictures(3, 7);
    // 022 would leave new files readable by group and others, so the checks must hold even under a
    // mask that does not hide those bits.
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        const ScopedUmask scoped(mask);
        LoginLife life(grid, 0);
        fs::create_directory(life.drives_folder() / "A");
        ASSERT_EQ(life.call("usb_str_setup", R"({"selected":["D:A"]})"), testing::answer_line("success"));
        ASSERT_NE(life.login("settings", picks(grid, {0, 4, 8, 2})), testing::no_answer_line);
        // Entering the profile again writes its automatic back-up.
        ASSERT_EQ(life.call("back_to_profile"), testing::answer_line("success"));
        ASSERT_EQ(life.call("root_set"), testing::answer_line("set"));
        ASSERT_EQ(life.call("select_profile", testing::life_account_id), testing::answer_line("success"));
        ASSERT_EQ(life.call("initial_startup"), testing::answer_line("old"));
        // The account folder sits three levels below the start folder, at start/dat/accounts/id,
        // so base is the whole start folder.
        const fs::path base = life.account().parent_path().parent_path().parent_path();
        // The back-up must exist before its modes are checked; otherwise an empty folder would
        // pass.
        ASSERT_FALSE(fs::is_empty(life.account() / "dat" / "back_file"));
        for (const auto& entry : fs::recursive_directory_iterator(base)) expect_private(entry.path());
        for (const auto& entry : fs::directory_iterator(life.drives_folder() / "A")) expect_private(entry.path());
    }
}

}  // namespace
}  // namespace tq

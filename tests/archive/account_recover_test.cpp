#include "core/failure.hpp"
#include "core/files.hpp"
#include "archive/archive_import.hpp"
#include "import_tree.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::account_id;
using testing::archived_settings;
using testing::ImportTree;
using testing::SettingsFiles;

// The back-up folder's entries in the order the file system lists them.
std::vector<fs::path> listed(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    return entries;
}

// Settings of the current account told apart by their picture bank.
SettingsFiles numbered_settings(int number) {
    SettingsFiles files = archived_settings(account_id);
    files["imageBank.json"] = R"({"images":[")" + std::to_string(number) + R"("]})";
    return files;
}

class AccountRecoverTest : public ::testing::Test {
protected:
    // Replaces the back-ups with count valid archives, one per stamp.
    void make_backups(int count) {
        fs::remove_all(tree.backups());
        fs::create_directory(tree.backups());
        for (int number = 0; number < count; ++number)
            testing::write_tar_gz(tree.backups() / ("2024010100000" + std::to_string(number) + "UTC.tar.gz"),
                                  testing::file_entries(numbered_settings(number)));
    }
    [[nodiscard]] SettingsFiles settings_of(const fs::path& backup) const {
        return numbered_settings(backup.filename().string()[13] - '0');
    }
    [[nodiscard]] const fs::path& working_directory() { return tree.context().working_directory.current(); }

    ImportTree tree;
};

TEST_F(AccountRecoverTest, AnEmptyBackupFolderAnswersFail) {
    make_backups(0);
    const auto before = tree.whole_snapshot();
    EXPECT_EQ(account_recover(tree.context()), "fail");
    EXPECT_EQ(tree.whole_snapshot(), before);
    EXPECT_EQ(working_directory(), tree.root());
}

TEST_F(AccountRecoverTest, TheLastListedBackupIsTriedFirst) {
    make_backups(3);
    const auto order = listed(tree.backups());
    EXPECT_EQ(account_recover(tree.context()), "success");
    EXPECT_EQ(tree.settings_snapshot(), settings_of(order.back()));
    EXPECT_EQ(working_directory(), tree.base());
}

TEST_F(AccountRecoverTest, ADamagedLastListedBackupGivesWayToTheOneListedBeforeIt) {
    make_backups(3);
    const auto order = listed(tree.backups());
    SettingsFiles damaged = settings_of(order.back());
    damaged.erase("temp.json");
    testing::write_tar_gz(order.back(), testing::file_entries(damaged));
    const auto backups_before = testing::tree_snapshot(tree.backups());

    EXPECT_EQ(account_recover(tree.context()), "success");
    EXPECT_EQ(tree.settings_snapshot(), settings_of(order[1]));
    EXPECT_EQ(testing::tree_snapshot(tree.backups()), backups_before);
    EXPECT_FALSE(fs::exists(tree.account() / "dat" / "temp"));
}

TEST_F(AccountRecoverTest, SixEntriesEndWithoutAnswerBeforeAnyImport) {
    make_backups(6);
    const auto before = tree.whole_snapshot();
    EXPECT_THROW(static_cast<void>(account_recover(tree.context())), CommandFailure);
    EXPECT_EQ(tree.whole_snapshot(), before);
    EXPECT_EQ(working_directory(), tree.root());
}

// A back-up a kill cut short is removed first: it neither counts toward
// the five slots nor is tried as an archive.
TEST_F(AccountRecoverTest, ALeftoverTemporaryBackupIsRemovedAndNeverTried) {
    make_backups(5);
    const auto order = listed(tree.backups());
    const fs::path leftover = tree.backups() / "20240102000000UTC.tar.gz.tmp-Ab12Cd";
    write_whole_file(leftover, "half an archive");
    EXPECT_EQ(account_recover(tree.context()), "success");
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(tree.settings_snapshot(), settings_of(order.back()));
}

TEST_F(AccountRecoverTest, AnUnreadableBackupEndsTheRecoveryWithoutTryingTheRest) {
    make_backups(2);
    const auto order = listed(tree.backups());
    write_whole_file(order.back(), "not an archive");
    const auto before = tree.whole_snapshot();
    EXPECT_THROW(static_cast<void>(account_recover(tree.context())), CommandFailure);
    EXPECT_EQ(tree.whole_snapshot(), before);
}

}  // namespace
}  // namespace tq

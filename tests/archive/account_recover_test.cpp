#include "archive/archive_import.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "import_tree.hpp"
#include "support/backup_order.hpp"
#include "support/file_writing.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::ImportTree;
using testing::numbered_settings;
using testing::SettingsFiles;

// The back-up folder's entries by name: oldest first.
std::vector<fs::path> by_age(const fs::path& folder) {
    std::vector<fs::path> entries = testing::listing_order(folder);
    std::sort(entries.begin(), entries.end());
    return entries;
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

// The back-ups are tried from the newest to the oldest, by the stamps that
// begin their names, however the file system lists them; those from a
// given age rank on are refused (they lack temp.json).
TEST_F(AccountRecoverTest, TriesTheBackupsFromNewestToOldestWhateverTheListingOrder) {
    const struct {
        int refused_from;
        int recovered;
    } cases[] = {{5, 4}, {3, 2}, {1, 0}};
    for (const auto& [refused_from, recovered] : cases) {
        ImportTree fresh;
        fs::remove_all(fresh.backups());
        fs::create_directory(fresh.backups());
        testing::write_backups_listed(fresh.backups(), 5, testing::out_of_name_order,
                                      [&](const fs::path& path, int rank) {
                                          SettingsFiles files = numbered_settings(rank);
                                          if (rank >= refused_from) files.erase("temp.json");
                                          testing::write_tar_gz(path, testing::file_entries(files));
                                      });
        EXPECT_EQ(account_recover(fresh.context()), "success") << refused_from;
        EXPECT_EQ(fresh.settings_snapshot(), numbered_settings(recovered)) << refused_from;
        EXPECT_EQ(fresh.context().working_directory.current(), fresh.base());
    }
}

TEST_F(AccountRecoverTest, ADamagedNewestBackupGivesWayToTheOneBeforeIt) {
    make_backups(3);
    const auto order = by_age(tree.backups());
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
    const auto order = by_age(tree.backups());
    const fs::path leftover = tree.backups() / "20240102000000UTC.tar.gz.tmp-Ab12Cd";
    write_whole_file(leftover, "half an archive");
    EXPECT_EQ(account_recover(tree.context()), "success");
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(tree.settings_snapshot(), settings_of(order.back()));
}

// An entry that is no file at all cannot be read as an archive either: it
// is passed over like a damaged back-up (more in damaged_archive_test).
TEST_F(AccountRecoverTest, ANewestEntryThatIsNoFileGivesWayToTheOneBeforeIt) {
    make_backups(2);
    const auto order = by_age(tree.backups());
    fs::remove(order.back());
    fs::create_directory(order.back());
    EXPECT_EQ(account_recover(tree.context()), "success");
    EXPECT_EQ(tree.settings_snapshot(), settings_of(order.front()));
    EXPECT_TRUE(fs::is_directory(order.back()));
}

// Of two back-ups of one second, the one whose stamp has a longer fraction
// sorts first by bytes, yet is the newer: it is the one recovered.
TEST_F(AccountRecoverTest, OfTwoBackupsOfOneSecondTheNewerIsRecovered) {
    make_backups(0);
    testing::write_tar_gz(tree.backups() / "20240101000005UTC.tar.gz", testing::file_entries(numbered_settings(0)));
    testing::write_tar_gz(tree.backups() / "20240101000005000000001UTC.tar.gz",
                          testing::file_entries(numbered_settings(1)));
    EXPECT_EQ(account_recover(tree.context()), "success");
    EXPECT_EQ(tree.settings_snapshot(), numbered_settings(1));
}

}  // namespace
}  // namespace tq

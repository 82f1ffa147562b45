// Stops an import at each of its file operations in turn, as a crash or a
// failing disk would, and checks what each stop leaves behind.
#include "archive/archive_import.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"
#include "import_tree.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::account_id;
using testing::archived_settings;
using testing::ImportTree;
using testing::other_account_id;
using testing::tree_snapshot;
using Then = InjectedFileFaults::Then;

// More operations than any import here takes: the loops end long before.
constexpr std::size_t most_operations = 500;

struct Outcome {
    bool fault_reached;
    bool answered;
};

// Runs the import with its k-th file operation failing.
Outcome import_failing_at(ImportTree& tree, const fs::path& archive, std::size_t k, Then then) {
    InjectedFileFaults faults(k, then);
    try {
        EXPECT_EQ(account_import(archive.string(), tree.context()), "success");
        return {faults.fired(), true};
    } catch (const std::exception&) {
        EXPECT_TRUE(faults.fired());
        return {true, false};
    }
}

class ImportCrashTest : public ::testing::TestWithParam<Then> {};

TEST_P(ImportCrashTest, TheSameAccountKeepsAllOldSettingsOrGetsAllNewOnes) {
    std::size_t old_kept = 0;
    std::size_t new_taken = 0;
    std::size_t k = 1;
    for (; k < most_operations; ++k) {
        ImportTree tree;
        const auto archive =
            tree.write_archive("archive_of_same_account.tar.gz", testing::file_entries(archived_settings(account_id)));
        const Outcome outcome = import_failing_at(tree, archive, k, GetParam());
        const auto settings = tree.settings_snapshot();
        const bool old_settings = settings == tree.old_settings;
        ASSERT_TRUE(old_settings || settings == archived_settings(account_id)) << "stopped at operation " << k;
        old_settings ? ++old_kept : ++new_taken;
        EXPECT_EQ(tree_snapshot(tree.backups()), tree.old_backups);
        if (GetParam() == Then::recover) {
            EXPECT_FALSE(fs::exists(tree.account() / "dat" / "temp")) << k;
        }
        if (!outcome.fault_reached) break;

        // The next start clears the unpack area, and whatever the stop
        // left, the import runs through afterwards.
        tree.start_in("index_root");
        EXPECT_EQ(tree.call("initial_startup_profile"), testing::answer("set")) << k;
        EXPECT_FALSE(fs::exists(tree.account() / "dat" / "temp")) << k;
        tree.start_in("dat/accounts/" + account_id + "/root");
        EXPECT_EQ(account_import(archive.string(), tree.context()), "success") << k;
        EXPECT_EQ(tree.settings_snapshot(), archived_settings(account_id)) << k;
        EXPECT_FALSE(fs::exists(tree.account() / "dat" / "temp")) << k;
    }
    ASSERT_LT(k, most_operations);
    EXPECT_GT(old_kept, 5u);
    EXPECT_GE(new_taken, 2u);
}

// The other account moved in whole: its settings from the archive, the
// old back-ups, an empty root and nothing else.
void expect_moved_whole(const ImportTree& tree, std::size_t k) {
    const fs::path other = tree.account(other_account_id);
    EXPECT_EQ(testing::folder_names(other), (std::vector<std::string>{"dat", "root"})) << k;
    EXPECT_EQ(testing::folder_names(other / "dat"), (std::vector<std::string>{"back_file", "settings"})) << k;
    EXPECT_EQ(tree_snapshot(other / "dat" / "settings"), archived_settings(other_account_id)) << k;
    EXPECT_EQ(tree_snapshot(other / "dat" / "back_file"), tree.old_backups) << k;
    EXPECT_TRUE(fs::is_empty(other / "root")) << k;
}

// For another account the profile list is the point of no return: before
// it the list names the old account with its settings whole, after it the
// new one with the archive's settings and the old back-ups. After the next
// start no account data is left that the list does not name (nor an unpack
// area), and an import the list did not take runs through again.
TEST_P(ImportCrashTest, AnotherAccountIsListedEitherAsBeforeOrWhollyMoved) {
    std::size_t k = 1;
    for (; k < most_operations; ++k) {
        ImportTree tree;
        const auto archive = tree.write_archive("archive_of_other_account.tar.gz",
                                                testing::file_entries(archived_settings(other_account_id)));
        const Outcome outcome = import_failing_at(tree, archive, k, GetParam());
        const Json listed = tree.profile_list()["accounts"][1];
        if (listed["id"] == account_id) {
            EXPECT_EQ(tree.settings_snapshot(), tree.old_settings) << k;
            EXPECT_EQ(tree_snapshot(tree.backups()), tree.old_backups) << k;
        } else {
            ASSERT_EQ(listed["id"], other_account_id) << k;
            const fs::path data = tree.account(other_account_id) / "dat";
            EXPECT_EQ(tree_snapshot(data / "settings"), archived_settings(other_account_id)) << k;
            EXPECT_EQ(tree_snapshot(data / "back_file"), tree.old_backups) << k;
        }

        tree.start_in("index_root");
        EXPECT_EQ(tree.call("initial_startup_profile"), testing::answer("set")) << k;
        if (listed["id"] == account_id) {
            EXPECT_EQ(tree.settings_snapshot(), tree.old_settings) << k;
            EXPECT_EQ(tree_snapshot(tree.backups()), tree.old_backups) << k;
            EXPECT_EQ(testing::folder_names(tree.account()), (std::vector<std::string>{"dat", "root"})) << k;
            EXPECT_EQ(testing::folder_names(tree.account() / "dat"),
                      (std::vector<std::string>{"back_file", "settings"}))
                << k;
            const fs::path other = tree.account(other_account_id);
            EXPECT_TRUE(!fs::exists(other) || fs::is_empty(other)) << k;

            tree.start_in("dat/accounts/" + account_id + "/root");
            EXPECT_EQ(account_import(archive.string(), tree.context()), "success") << k;
        } else {
            EXPECT_EQ(testing::folder_names(tree.account()), std::vector<std::string>{"root"}) << k;
        }
        EXPECT_EQ(tree.profile_list()["accounts"][1]["id"], other_account_id) << k;
        expect_moved_whole(tree, k);
        EXPECT_EQ(testing::folder_names(tree.account()), std::vector<std::string>{"root"}) << k;
        if (!outcome.fault_reached) break;
    }
    ASSERT_LT(k, most_operations);
}

INSTANTIATE_TEST_SUITE_P(StopKinds, ImportCrashTest, ::testing::Values(Then::crash, Then::recover),
                         [](const auto& info) { return info.param == Then::crash ? "Crash" : "Failure"; });

}  // namespace
}  // namespace tq

// The tests' folder snapshot: it records a folder as it stands and never
// changes it, not even to finish a replacement a crash cut short.
#include "support/tree_snapshot.hpp"

#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::tree_snapshot;
using testing::TreeSnapshot;

// Each entry maps a relative path to its bytes, "<folder>", "-> target" for a symlink, or
// "<other>" for anything else such as a FIFO. The link to "a" is recorded, not entered, so nothing
// beneath "link" appears.
TEST(TreeSnapshot, RecordsFilesFoldersLinksAndOthersWithoutFollowingLinks) {
    const testing::TempFolder folder;
    const fs::path& base = folder.path();
    fs::create_directories(base / "a" / "b");
    write_whole_file(base / "a" / "b" / "f.bin", std::string("x\0y", 3));
    fs::create_directory_symlink(base / "a", base / "link");
    ASSERT_EQ(::mkfifo((base / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(tree_snapshot(base), (TreeSnapshot{{"a", "<folder>"},
                                                 {"a/b", "<folder>"},
                                                 {"a/b/f.bin", std::string("x\0y", 3)},
                                                 {"link", "-> " + (base / "a").string()},
                                                 {"pipe", "<other>"}}));
    // without drops the named entry together with everything beneath it.
    EXPECT_EQ(testing::without(tree_snapshot(base), "a"),
              (TreeSnapshot{{"link", "-> " + (base / "a").string()}, {"pipe", "<other>"}}));
}

TEST(TreeSnapshot, SeesACommittedReplacementAsTheCrashLeftItAndLeavesItThere) {
    const testing::TempFolder folder;
    const FileReplacement old_pair[] = {{"a.json", "old"}, {"b.json", "old"}};
    const FileReplacement new_pair[] = {{"a.json", "new"}, {"b.json", "new"}};
    // Each round first writes the old pair again, then cuts the new replacement one step later
    // than before. It stops once a cut falls after the commit and leaves an interrupted
    // replacement on disk, and fails if no cut does so before step 50.
    for (std::size_t k = 1;; ++k) {
        ASSERT_LT(k, 50u) << "no cut fell after the commit";
        replace_files_together(folder.path(), old_pair);
        const InjectedFileFaults crash(k, InjectedFileFaults::Then::crash);
        EXPECT_THROW(replace_files_together(folder.path(), new_pair), CommandFailure) << "step " << k;
        if (has_interrupted_replacement(folder.path())) break;
    }
    const TreeSnapshot left = tree_snapshot(folder.path());
    // Taking a snapshot must not complete the interrupted replacement, so a second reading matches
    // the first and the replacement is still reported.
    EXPECT_EQ(tree_snapshot(folder.path()), left);
    EXPECT_TRUE(has_interrupted_replacement(folder.path()));
    // Only remove_leftover_temporaries finishes the committed replacement, leaving both files with
    // the new text and no other entries.
    remove_leftover_temporaries(folder.path());
    const TreeSnapshot finished = tree_snapshot(folder.path());
    EXPECT_NE(finished, left);
    EXPECT_EQ(finished, (TreeSnapshot{{"a.json", "new"}, {"b.json", "new"}}));
}

}  // namespace
}  // namespace tq

/*
 * Tests the file layer. It covers whole-record replacement through a temporary file and
 * replacement of a pair of files with a commit mark. It also covers checks of what stands at a
 * path, reading only regular files up to a size limit, tree removal that does not follow links,
 * and WorkingDirectory moves. Several tests cut operations through InjectedFileFaults and then
 * inspect what the folder holds.
 */
#include "core/files.hpp"

#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/working_directory.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;

TEST(Files, AtomicReplaceWritesWholeRecordsAndLeavesNoTemporaryFile) {
    testing::TempFolder folder;
    const auto record = folder.path() / "profile.json";
    replace_record(record, "{\"a\":1}");
    replace_record(record, "{}");
    EXPECT_EQ(read_record(record), "{}");
    // The folder holds only the record, so no temporary file stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(Files, FailedAtomicReplaceLeavesTheOldEntryAndRemovesTheTemporaryFile) {
    testing::TempFolder folder;
    const auto occupied = folder.path() / "credentials.json";
    // A folder at the record's path makes the replacement fail; its contents survive and the
    // temporary file is removed.
    fs::create_directory(occupied);
    write_whole_file(occupied / "inside", "kept");
    EXPECT_ANY_THROW(replace_record(occupied, "new"));
    EXPECT_EQ(read_record(occupied / "inside"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    // A missing parent folder also throws.
    EXPECT_ANY_THROW(replace_record(folder.path() / "no_folder" / "x.json", "{}"));
}

// A replacement of a pair cut at any step, its clean-up run or not, leaves
// the old pair or, once its commit is in place, the new one: the commit
// stays marked until the next reader of the folder finishes it. The new
// pair is written as a vault's is: the first file in pieces, the second
// from what writing the first gave.
TEST(Files, APairCutAtAnyStepLeavesTheOldPairOrOnceCommittedTheNew) {
    testing::TempFolder folder;
    // Joins both files' text, for example "old+old".
    const auto pair_on_disk = [&folder] {
        return read_record(folder.path() / "a.json") + "+" + read_record(folder.path() / "b.json");
    };
    const FileReplacement old_pair[] = {{"a.json", "old"}, {"b.json", "old"}};
    std::string first_written;
    const FileReplacement new_pair[] = {
        {"a.json",
         [&first_written](const WritePiece& write) {
             first_written.clear();
             for (const char* piece : {"n", "e", "w"}) {
                 write(piece);
                 first_written += piece;
             }
         }},
        {"b.json", [&first_written](const WritePiece& write) { write(first_written); }}};
    // Under each mode the cut step k rises until a replacement gets through, and each round first
    // puts the old pair back.
    for (const auto then : {InjectedFileFaults::Then::recover, InjectedFileFaults::Then::crash}) {
        std::size_t committed_cuts = 0;
        for (std::size_t k = 1;; ++k) {
            ASSERT_LT(k, 50u) << "the replacement never got through";
            replace_files_together(folder.path(), old_pair);
            bool through = false;
            {
                const InjectedFileFaults faults(k, then);
                try {
                    replace_files_together(folder.path(), new_pair);
                    through = true;
                } catch (const CommandFailure&) {
                }
            }
            const bool committed = has_interrupted_replacement(folder.path());
            const std::string found = pair_on_disk();
            // The first check tells whether a commit mark was left; by the second check the mark
            // must be gone.
            EXPECT_FALSE(has_interrupted_replacement(folder.path())) << "step " << k;
            // Once committed or through, only the new pair may show; otherwise either whole pair
            // may, but never a mix.
            if (committed || through)
                EXPECT_EQ(found, "new+new") << "step " << k;
            else
                EXPECT_TRUE(found == "old+old" || found == "new+new") << "step " << k << ": " << found;
            if (through) break;
            committed_cuts += committed;
        }
        // At least one cut must fall after the commit, so finishing a marked commit is exercised.
        EXPECT_GT(committed_cuts, 0u) << "no cut fell after the commit";
    }
}

TEST(Files, MissingMeansNothingAtAllAndFoldersAreMadeOneLevelAtATime) {
    testing::TempFolder folder;
    EXPECT_TRUE(is_missing(folder.path() / "dat"));
    fs::create_symlink(folder.path() / "nowhere", folder.path() / "dangling");
    // A dangling link counts as present: missing means nothing stands at the path at all.
    EXPECT_FALSE(is_missing(folder.path() / "dangling"));
    // create_folder makes one level only, and throws if the parent is missing or the folder
    // already exists.
    EXPECT_ANY_THROW(create_folder(folder.path() / "dat" / "accounts"));
    create_folder(folder.path() / "dat");
    EXPECT_ANY_THROW(create_folder(folder.path() / "dat"));
    EXPECT_ANY_THROW((void)read_record(folder.path() / "absent.json"));
}

// Files that a stranger may have placed: only a regular file up to the
// limit is read, and whatever else stands at the path fails at once.
TEST(Files, TheRegularFileReaderTakesNothingButARegularFileUpToTheLimit) {
    testing::TempFolder folder;
    const auto file = folder.path() / "key.json";
    write_whole_file(file, "abcd");
    EXPECT_EQ(read_regular_file(file, 4), "abcd");
    // A file one byte over the limit is refused, while an empty file reads with a limit of zero.
    EXPECT_THROW((void)read_regular_file(file, 3), CommandFailure);
    write_whole_file(file, "");
    EXPECT_EQ(read_regular_file(file, 0), "");
    ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    fs::create_symlink(file, folder.path() / "link");
    fs::create_symlink("/dev/zero", folder.path() / "zero");
    fs::create_directory(folder.path() / "folder");
    // A FIFO, a link even to a regular file, a link to a device, a folder and a missing path are
    // all refused.
    for (const char* name : {"fifo", "link", "zero", "folder", "absent"})
        EXPECT_THROW((void)read_regular_file(folder.path() / name, 1024), CommandFailure) << name;
}

// A replacement outside the data folder leaves a replacement list found
// there as it is: this program never writes one there.
TEST(Files, AnOutsideReplacementFinishesNoListBesideIt) {
    testing::TempFolder folder;
    write_whole_file(folder.path() / "notes.txt", "own");
    write_whole_file(folder.path() / "notes.txt.tmp-x", "planted");
    // The planted list names a temporary file to rename over notes.txt; afterwards notes.txt still
    // reads "own" and the list is still reported.
    write_whole_file(folder.path() / replacement_list_name, R"([["notes.txt.tmp-x","notes.txt"]])");
    replace_outside_file(folder.path() / "key.json", "{}");
    EXPECT_EQ(read_outside_file(folder.path() / "key.json"), "{}");
    EXPECT_EQ(read_outside_file(folder.path() / "notes.txt"), "own");
    EXPECT_TRUE(has_interrupted_replacement(folder.path()));
}

TEST(Files, FolderRemovalTakesEverythingInsideButNothingALinkLeadsTo) {
    testing::TempFolder folder;
    const auto outside = folder.path() / "outside";
    fs::create_directories(outside);
    write_whole_file(outside / "kept", "kept");
    const auto doomed = folder.path() / "switch";
    fs::create_directories(doomed / "inner");
    write_whole_file(doomed / "profile.json", "{}");
    write_whole_file(doomed / "inner" / "4matrix.json", "{}");
    // A link inside the doomed folder leads to the outside folder.
    fs::create_directory_symlink(outside, doomed / "link");
    remove_tree(doomed);
    EXPECT_TRUE(is_missing(doomed));
    // The link itself went, and the file it led to stays.
    EXPECT_EQ(read_record(outside / "kept"), "kept");
    // Removing a tree or a file that is already missing throws nothing.
    remove_tree(doomed);
    remove_file(outside / "kept");
    EXPECT_TRUE(is_missing(outside / "kept"));
    remove_file(outside / "kept");
}

TEST(Files, EveryRemovalPassesTheFaultSeam) {
    testing::TempFolder folder;
    create_folder(folder.path() / "switch");
    write_whole_file(folder.path() / "switch" / "profile.json", "{}");
    {
        // The file goes at the first step; the folder's own removal fails.
        const InjectedFileFaults faults(2, InjectedFileFaults::Then::recover);
        EXPECT_THROW(remove_tree(folder.path() / "switch"), CommandFailure);
    }
    // After the failed step the folder is left behind, empty.
    EXPECT_TRUE(fs::is_empty(folder.path() / "switch"));
}

TEST(WorkingDirectory, MovesByRelativeStepsAndStaysWhenTheTargetIsNoFolder) {
    testing::TempFolder folder;
    fs::create_directories(folder.path() / "dat" / "accounts" / "X" / "root");
    write_whole_file(folder.path() / "file", "");
    WorkingDirectory directory(folder.path());
    directory.move_to("./dat/accounts/X/root/");
    EXPECT_EQ(directory.current(), folder.path() / "dat" / "accounts" / "X" / "root");
    // resolve joins the text to the current folder without normalising it.
    EXPECT_EQ(directory.resolve("../dat"), directory.current() / "../dat");
    directory.move_to("../../../../");
    EXPECT_EQ(directory.current(), folder.path());
    EXPECT_ANY_THROW(directory.move_to("./missing/"));
    EXPECT_ANY_THROW(directory.move_to("./file"));
    // A failed move leaves the current folder where it was.
    EXPECT_EQ(directory.current(), folder.path());
}

}  // namespace
}  // namespace tq

/*
 * Tests the fault plan. An InjectedFileFaults object makes the k-th check_file_operation call on
 * its own thread throw CommandFailure. After that the plan either lets later calls pass or keeps
 * failing. Plans nest, and the last test uses a plan to cut replace_record at each of its steps.
 */
#include "core/file_faults.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tq {
namespace {

using Then = InjectedFileFaults::Then;

TEST(FileFaults, NothingFailsWithoutAPlan) {
    // No plan is in scope, so calls pass.
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(check_file_operation());
}

TEST(FileFaults, TheKthOperationFailsAndACrashKeepsFailing) {
    for (const Then then : {Then::recover, Then::crash}) {
        InjectedFileFaults faults(3, then);
        EXPECT_NO_THROW(check_file_operation());
        EXPECT_NO_THROW(check_file_operation());
        EXPECT_FALSE(faults.fired());
        EXPECT_THROW(check_file_operation(), CommandFailure);
        EXPECT_TRUE(faults.fired());
        if (then == Then::crash) {
            EXPECT_THROW(check_file_operation(), CommandFailure);
        } else {
            EXPECT_NO_THROW(check_file_operation());
        }
    }
    // Each plan ended with its loop turn, so calls pass again.
    EXPECT_NO_THROW(check_file_operation());
}

TEST(FileFaults, APlanReachesOnlyItsOwnThreadAndTheInnerPlanCounts) {
    InjectedFileFaults outer(1, Then::crash);
    // A call on another thread is counted by no plan.
    std::thread([] { EXPECT_NO_THROW(check_file_operation()); }).join();
    {
        InjectedFileFaults inner(2, Then::recover);
        EXPECT_NO_THROW(check_file_operation());
        EXPECT_THROW(check_file_operation(), CommandFailure);
    }
    // While the inner plan stood, the outer one counted nothing; its first call, and its failure,
    // come only afterwards.
    EXPECT_FALSE(outer.fired());
    EXPECT_THROW(check_file_operation(), CommandFailure);
}

TEST(FileFaults, AStoppedRecordReplacementLeavesOneWholeRecordAndNoTemporaryFile) {
    testing::TempFolder folder;
    const auto record = folder.path() / "profile.json";
    // create, write, sync, rename, sync folder: the rename is the fourth.
    for (std::size_t k = 1; k <= 5; ++k) {
        write_whole_file(record, "old");
        InjectedFileFaults faults(k, Then::recover);
        EXPECT_THROW(replace_record(record, "new"), CommandFailure) << k;
        // Cuts 1 to 4 fall before or at the rename and leave "old"; cut 5, the folder sync, comes
        // after it, so "new" is already there though the call throws.
        EXPECT_EQ(read_record(record), k <= 4 ? "old" : "new") << k;
        // Only the record is left in the folder: no temporary file remains after any cut.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << k;
    }
}

}  // namespace
}  // namespace tq

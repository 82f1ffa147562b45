/*
 * Tests the exclusive lock on a data folder. Taking it creates an owner-only lock file in the base
 * folder; a second take while it is held throws DataFolderInUse, and a folder that cannot be
 * entered throws DataFolderUnusable. The lock is free again once its holder leaves scope or its
 * process is killed. The later tests start the headless driver and the kill loop as child programs
 * and check that each holds the same lock for its whole run, that a dev marker file moves the lock
 * to the parent folder, and that the driver runs with umask 0077.
 */
#include "platform/data_folder_lock.hpp"

#include "core/files.hpp"
#include "support/account_fixture.hpp"
#include "support/child_program.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

namespace tq {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProgram;
using testing::ChildSetting;
using testing::eventually;
using testing::folder_names;
using testing::TempFolder;

// Paths of the built programs come from build macros.
const std::string driver = TQ_DRIVER_PROGRAM;
const std::string kill_loop = TQ_KILL_LOOP_PROGRAM;

// Reports the kind and message of a refused take, or "" when the lock was got; a successful take
// is a discarded temporary that ends with its statement.
std::string failure_of(const fs::path& base) {
    try {
        (void)DataFolderLock::take(base);
    } catch (const DataFolderInUse& error) {
        return std::string("in use: ") + error.what();
    } catch (const DataFolderUnusable& error) {
        return std::string("unusable: ") + error.what();
    }
    return "";
}

// The marker file makes base_folder_of resolve the checkout to its parent, as the test below
// asserts.
fs::path checkout_with_dev_marker(const fs::path& base) {
    const fs::path checkout = base / "checkout";
    fs::create_directory(checkout);
    write_whole_file(checkout / "the-tarvolin-root-dev.key", "");
    return checkout;
}

TEST(DataFolderLock, OneHolderAtATimeAndAPrivateLockFileInTheBaseFolder) {
    TempFolder base;
    {
        const DataFolderLock held = DataFolderLock::take(base_folder_of(base.path()));
        EXPECT_EQ(held.folder(), base.path());
        EXPECT_EQ(failure_of(base.path()),
                  "in use: the data folder " + base.path().string() + " is in use by another process");
        // Only the lock file appears, and its mode is 0600.
        EXPECT_EQ(folder_names(base.path()), std::vector<std::string>{".tarvolin-quellars.lock"});
        const auto mode = fs::status(base.path() / data_folder_lock_name).permissions();
        EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(is_temporary_name(data_folder_lock_name));
    }
    // Once held leaves scope the folder can be taken again.
    EXPECT_EQ(failure_of(base.path()), "");
}

TEST(DataFolderLock, TheDevMarkerLocksTheParentAndLeavesTheStartFolderAlone) {
    TempFolder base;
    const fs::path checkout = checkout_with_dev_marker(base.path());
    EXPECT_EQ(base_folder_of(checkout), base.path());
    const DataFolderLock held = DataFolderLock::take(base_folder_of(checkout));
    EXPECT_EQ(held.folder(), base.path());
    // The checkout keeps only its marker: the lock file goes to the parent.
    EXPECT_EQ(folder_names(checkout), std::vector<std::string>{"the-tarvolin-root-dev.key"});
    EXPECT_TRUE(fs::exists(base.path() / data_folder_lock_name));
}

TEST(DataFolderLock, AFolderThatCannotBeEnteredIsRefusedByName) {
    TempFolder base;
    const fs::path missing = base.path() / "missing";
    // The message names the folder as given and appends the system error text.
    EXPECT_EQ(failure_of(missing),
              "unusable: cannot enter the data folder " + missing.string() + ": No such file or directory");
    write_whole_file(base.path() / "file", "");
    EXPECT_EQ(failure_of(base.path() / "file"),
              "unusable: cannot enter the data folder " + (base.path() / "file").string() + ": Not a directory");
}

TEST(DataFolderLock, AKilledHolderLeavesNoStaleLock) {
    TempFolder base;
    // The holder says on a pipe when it holds the lock: a look before that
    // would take the lock itself and stop the holder.
    int held_pipe[2];
    ASSERT_EQ(::pipe(held_pipe), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child takes the lock, reports it on the pipe and pauses until killed; _exit keeps it
    // from running on into the test runner.
    if (holder == 0) {
        try {
            const DataFolderLock held = DataFolderLock::take(base.path());
            const char byte = 1;
            if (::write(held_pipe[1], &byte, 1) == 1) ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(held_pipe[1]);
    char byte = 0;
    // Blocks until the child holds the lock.
    ASSERT_EQ(::read(held_pipe[0], &byte, 1), 1);
    ::close(held_pipe[0]);
    EXPECT_NE(failure_of(base.path()), "");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // After SIGKILL and reaping the folder is free, so release does not depend on the holder
    // cleaning up.
    EXPECT_EQ(failure_of(base.path()), "");
}

// --- The headless driver holds its data folder as the program does. -------

class SecondDriver : public ::testing::TestWithParam<bool> {};

TEST_P(SecondDriver, StopsAtOnceWithAMessageNamingTheFolder) {
    TempFolder base;
    ChildProgram first({driver}, ChildSetting{.folder = base.path()});
    first.write_input(R"({"cmd":"no_such"})"
                      "\n");
    // Any output, here the rejection of an unknown command, shows the first driver is running and
    // holds its folder.
    ASSERT_TRUE(eventually([&] { return !first.output().empty(); }));

    // With the parameter set, the second driver starts in a marked checkout that resolves to the
    // same base folder.
    const fs::path start = GetParam() ? checkout_with_dev_marker(base.path()) : base.path();
    const auto second = testing::run_child({driver}, ChildSetting{.folder = start});

    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.output, "");
    // The message names the base folder, not the start folder.
    EXPECT_EQ(second.errors,
              "tarvolin-quellars-driver: the data folder " + base.path().string() + " is in use by another process\n");
    first.close_input();
    // Closing input ends the first driver; a further run then gets the lock and exits 0.
    EXPECT_EQ(first.wait(30s), 0);
    EXPECT_EQ(testing::run_child({driver}, ChildSetting{.folder = start}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(SameOrDevMarker, SecondDriver, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "through_dev_marker" : "same_folder"; });

// A dev marker made in the start folder once the driver runs: its commands
// stay in the folder it locked at its start, which it still holds.
TEST(DriverFolder, ADevMarkerMadeAfterTheStartKeepsTheCommandsInTheLockedFolder) {
    TempFolder parent;
    const fs::path start = parent.path() / "start";
    fs::create_directory(start);
    ChildProgram running({driver}, ChildSetting{.folder = start});
    running.write_input(R"({"cmd":"no_such"})"
                        "\n");
    ASSERT_TRUE(eventually([&] { return !running.output().empty(); }));

    // The marker appears only after the driver has started and locked start.
    write_whole_file(start / "the-tarvolin-root-dev.key", "");
    running.write_input(R"({"cmd":"root_set"})"
                        "\n"
                        R"({"cmd":"initial_startup_profile"})"
                        "\n");
    running.close_input();
    EXPECT_EQ(running.wait(30s), 0);

    EXPECT_EQ(running.output(),
              "{\"rejected\":\"command no_such not found\"}\n{\"answer\":\"set\"}\n{\"answer\":\"set\"}\n");
    // Nothing is written to the parent, so the commands still go to start.
    EXPECT_EQ(folder_names(parent.path()), std::vector<std::string>{"start"});
    EXPECT_EQ(folder_names(start), (std::vector<std::string>{".tarvolin-quellars.lock", "dat", "index_root",
                                                             "the-tarvolin-root-dev.key", "website_image.json"}));
}

// The kill loop writes its base folder itself and through the writers it
// forks: it holds the folder's lock from before its first write to its end,
// so a driver started there meanwhile stops at once.
TEST(KillLoopFolder, IsHeldForTheWholeRun) {
    TempFolder base;
    ChildProgram loop({kill_loop, "--iterations", "3", "--max-delay-ms", "100", "--folder", base.path().string()},
                      ChildSetting{.folder = base.path()});
    // index.json shows the loop has begun writing and already holds the lock.
    ASSERT_TRUE(eventually([&] { return fs::exists(base.path() / "dat" / "index.json"); }));

    const auto second = testing::run_child({driver}, ChildSetting{.folder = base.path()});

    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.errors,
              "tarvolin-quellars-driver: the data folder " + base.path().string() + " is in use by another process\n");
    // Output and errors are printed if the loop fails.
    EXPECT_EQ(loop.wait(300s), 0) << loop.output() << loop.errors();
}

// The umask the kernel shows for a running process.
std::string umask_of(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return line.substr(line.find_first_not_of(" \t", 6));
    return "";
}

TEST(Driver, MakesEveryFileItsUserAloneWhateverUmaskItInherits) {
    TempFolder base;
    // The driver inherits 022 yet reports 0077 once it has answered a command.
    ChildProgram started({driver}, ChildSetting{.folder = base.path(), .umask = 022});
    started.write_input(R"({"cmd":"no_such"})"
                        "\n");
    ASSERT_TRUE(eventually([&] { return !started.output().empty(); }));
    EXPECT_EQ(umask_of(started.pid()), "0077");
}

}  // namespace
}  // namespace tq

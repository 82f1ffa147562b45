/*
 * Runs real system programs through run_for_output to pin down how children are started and read.
 * Arguments reach the program untouched, the environment is exactly the given list, standard input
 * is empty, and standard error and exit status do not affect the returned output. Programs that
 * cannot start, an empty argument list and a run past its time-out throw CommandFailure.
 */
#include "platform/child_process.hpp"

#include "core/failure.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>

namespace tq {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcess, CapturesStandardOutputOfTheArgumentsAsGiven) {
    // "$HOME" and "*" come back literally, so no shell expands the arguments.
    EXPECT_EQ(run_for_output({"/bin/echo", "a  b;", "$HOME", "*"}, {}, 10s), "a  b; $HOME *\n");
}

TEST(ChildProcess, PassesOnlyTheGivenEnvironment) {
    EXPECT_EQ(run_for_output({"/usr/bin/env"}, {"LC_ALL=C.UTF-8", "X=1"}, 10s), "LC_ALL=C.UTF-8\nX=1\n");
}

TEST(ChildProcess, GivesAnEmptyInputAndIgnoresErrorsAndExitStatus) {
    EXPECT_EQ(run_for_output({"/bin/cat"}, {}, 10s), "");
    EXPECT_EQ(run_for_output({"/bin/ls", "/no/such/folder"}, {}, 10s), "");
    EXPECT_EQ(run_for_output({"/bin/false"}, {}, 10s), "");
}

TEST(ChildProcess, FailsWhenTheProgramCannotBeStarted) {
    EXPECT_THROW((void)run_for_output({"/no/such/program"}, {}, 10s), CommandFailure);
    // A bare name without a slash fails, so no PATH search is made.
    EXPECT_THROW((void)run_for_output({"lsblk"}, {}, 10s), CommandFailure);
    EXPECT_THROW((void)run_for_output({}, {}, 10s), CommandFailure);
}

// A child that never ends is killed once the time-out has passed, and
// reaped: no child of this process is left.
TEST(ChildProcess, FailsWhenTheOutputDoesNotEndInTime) {
    EXPECT_THROW((void)run_for_output({"/bin/sleep", "600"}, {}, 50ms), CommandFailure);
    // waitpid on any child returning -1 with ECHILD shows the killed child was reaped.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace tq

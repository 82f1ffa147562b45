#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tq {

// Runs a program straight from its path, never through a shell, with exactly
// the given arguments (the program's own name first) and environment. Its
// standard input is empty, its error output is discarded and its exit status
// is not looked at; the answer is what it wrote to standard output. Fails
// when the program cannot be started, and when its output has not ended
// within the time-out, so that a child that never ends cannot hold a worker
// thread for good. The child is killed and reaped either way.
[[nodiscard]] std::string run_for_output(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment,
                                         std::chrono::milliseconds time_out);

}  // namespace tq

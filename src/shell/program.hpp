#pragma once

#include "shell/page_table.hpp"

#include <span>

namespace tq {

// The program, from its command line to its end, with its window serving
// `pages`. It answers --help and --version; otherwise, with umask 077, the
// process kept private and the web engine's variables that would open the
// page to other programs removed, it opens the display, takes its data
// folder's lock and runs the window until the window is closed or a signal
// ends it.
// A second start on a data folder in use brings the first window to the
// front where it can. Gives the exit status: 0 once the window has closed
// (or the first one was raised), 2 for a refused command line, 1 for a
// start that failed, told on standard error and, with a display, in a
// dialog.
[[nodiscard]] int run_program(std::span<char* const> arguments, const PageTable& pages);

}  // namespace tq

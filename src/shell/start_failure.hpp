#pragma once

#include "shell/shell_config.hpp"

#include <string>

namespace tq {

// The text of a start that failed: the program's name and what failed,
// with the path or the display it concerns, on one line.
[[nodiscard]] std::string start_failure_text(const ShellConfig& config, const std::string& what);

// Tells a person why the program stops before its window opens: the text
// on standard error and, where a display is open, in a message dialog too,
// so that a start from a menu is not silent. Returns once the dialog is
// closed (or the process is asked to end).
void report_start_failure(const ShellConfig& config, const std::string& what, bool display_open);

}  // namespace tq

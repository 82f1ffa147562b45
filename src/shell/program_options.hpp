#pragma once

#include "shell/shell_config.hpp"

#include <iosfwd>
#include <optional>
#include <span>

namespace tq {

// Exit status of a command line the program refuses.
inline constexpr int refused_command_line = 2;

// Answers the program's command line (the arguments after its name).
// Nothing on it changes what the program does: --help prints the usage and
// --version the name and version, each on `out`, and anything else is
// refused with one line on `err`. Gives the exit status when the command
// line has been answered, nothing when the program is to start.
[[nodiscard]] std::optional<int> answer_command_line(std::span<char* const> arguments, const ShellConfig& config,
                                                     std::ostream& out, std::ostream& err);

}  // namespace tq

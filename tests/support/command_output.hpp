#pragma once

#include <string>

namespace tq::testing {

// What a shell command prints on its standard output (tests compare our
// files with what the system's own tools make of them).
[[nodiscard]] std::string command_output(const std::string& command);

}  // namespace tq::testing

/*
 * Reads a shell command's output through popen until end of file; empty when popen fails, and
 * pclose reaps the shell when the pointer goes.
 */
#include "support/command_output.hpp"

#include <cstdio>
#include <memory>

namespace tq::testing {

std::string command_output(const std::string& command) {
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string output;
    if (!pipe) return output;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, got);
    return output;
}

}  // namespace tq::testing

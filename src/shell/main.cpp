// The program: the native commands behind one window. Its command line only
// tells (--help, --version), and it reads no environment of its own;
// everything it needs is compiled in.
#include "shell/program.hpp"
#include "shell/shell_config.hpp"

#include <cstddef>

int main(int argc, char** argv) {
    return tq::run_program({argv + 1, static_cast<std::size_t>(argc - 1)}, tq::dist_pages());
}

// The program as built, but its window's page copies a text to the
// clipboard as soon as it loads: the program tests end it while that
// copy's wipe is pending.
#include "shell/program.hpp"

#include <cstddef>

namespace tq {
[[nodiscard]] PageTable clipboard_pages();
}

int main(int argc, char** argv) {
    return tq::run_program({argv + 1, static_cast<std::size_t>(argc - 1)}, tq::clipboard_pages());
}

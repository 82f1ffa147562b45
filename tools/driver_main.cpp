// The headless driver: page calls as JSON lines on standard input, one JSON
// line per call on standard output. It starts in its process's working
// directory with the real command table and platform services.
//
//   --concurrent  calls carry an "id", start as soon as they are read and
//                 are answered as they end
#include "headless_driver.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    bool concurrent = false;
    for (int index = 1; index < argc; ++index) {
        if (std::string_view(argv[index]) == "--concurrent") {
            concurrent = true;
        } else {
            std::cerr << "usage: tarvolin-quellars-driver [--concurrent]\n";
            return EXIT_FAILURE;
        }
    }
    tq::HeadlessDriver driver(std::filesystem::current_path(), tq::system_services());
    driver.run_lines(std::cin, std::cout, concurrent);
    return EXIT_SUCCESS;
}

// The headless driver: page calls as JSON lines on standard input, one JSON
// line per call on standard output. It starts in its process's working
// directory with the real command table and platform services.
#include "headless_driver.hpp"

#include <filesystem>
#include <iostream>
#include <string>

int main() {
    tq::HeadlessDriver driver(std::filesystem::current_path(), tq::system_services());
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::cout << driver.run_line(line) << std::endl;
    }
    return 0;
}

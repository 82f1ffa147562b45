// The headless driver: page calls as JSON lines on standard input, one JSON
// line per call on standard output. It starts in its process's working
// directory with the real command table and platform services.
//
//   --concurrent  calls carry an "id", start as soon as they are read and
//                 are answered as they end
//   --drives DIR  each folder of DIR, in name order, stands for a mounted
//                 removable volume
#include "headless_driver.hpp"
#include "platform/folder_drive_listing.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>

int main(int argc, char** argv) {
    bool concurrent = false;
    tq::PlatformServices services = tq::system_services();
    for (int index = 1; index < argc; ++index) {
        const std::string_view option(argv[index]);
        if (option == "--concurrent") {
            concurrent = true;
        } else if (option == "--drives" && index + 1 < argc) {
            services.drives = std::make_shared<tq::FolderDriveListing>(argv[++index]);
        } else {
            std::cerr << "usage: tarvolin-quellars-driver [--concurrent] [--drives DIR]\n";
            return EXIT_FAILURE;
        }
    }
    tq::HeadlessDriver driver(std::filesystem::current_path(), std::move(services));
    driver.run_lines(std::cin, std::cout, concurrent);
    return EXIT_SUCCESS;
}

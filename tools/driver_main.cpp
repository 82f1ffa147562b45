// The headless driver: page calls as JSON lines on standard input, one JSON
// line per call on standard output. It starts in its process's working
// directory with the real command table and platform services, and holds
// the lock of that data folder as the program does: a second driver or
// program on the same folder stops at once. Its options are in `usage`.
#include "headless_driver.hpp"
#include "platform/data_folder_lock.hpp"
#include "platform/folder_drive_listing.hpp"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view usage =
    "Usage: tarvolin-quellars-driver [--concurrent] [--drives DIR] [--clipboard FILE]\n"
    "       [--wipe-seconds N] [--sync-seconds N] [--sync-port P]\n"
    "Runs the program's commands without a window, on the data folder it is started\n"
    "in: one page call per line on standard input, {\"cmd\": NAME, \"args\": OBJECT},\n"
    "one JSON line per call on standard output. A test tool; its options put test\n"
    "doubles in place.\n"
    "\n"
    "  --concurrent         calls carry an \"id\", start as soon as they are read and\n"
    "                       are answered as they end\n"
    "  --drives DIR         each folder of DIR, in name order, stands for a mounted\n"
    "                       removable volume\n"
    "  --clipboard FILE     the clipboard is this file (else there is none)\n"
    "  --wipe-seconds N     a copy is wiped after N seconds instead of 60\n"
    "  --sync-seconds N     the port listens N seconds instead of 60\n"
    "  --sync-port P        the port listens on P instead of 7704\n"
    "  --help               show this text and exit\n";

// A whole decimal number no greater than `most`, or nothing.
std::optional<unsigned long> number_at_most(std::string_view text, unsigned long most) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > most) return std::nullopt;
    return value;
}

// The options' values; false when the command line is not understood.
bool read_options(int argc, char** argv, bool& concurrent, tq::PlatformServices& services,
                  tq::CommandSettings& settings) {
    for (int index = 1; index < argc; ++index) {
        const std::string_view option(argv[index]);
        if (option == "--concurrent") {
            concurrent = true;
            continue;
        }
        if (index + 1 == argc) return false;
        const std::string_view value = argv[++index];
        const auto seconds = number_at_most(value, 24UL * 60 * 60);
        const auto port = number_at_most(value, 65535);
        if (option == "--drives")
            services.drives = std::make_shared<tq::FolderDriveListing>(value);
        else if (option == "--clipboard")
            services.clipboard = std::make_shared<tq::FileClipboard>(value);
        else if (option == "--wipe-seconds" && seconds)
            settings.clipboard_wipe_after = std::chrono::seconds(*seconds);
        else if (option == "--sync-seconds" && seconds)
            settings.sync_window = std::chrono::seconds(*seconds);
        else if (option == "--sync-port" && port)
            settings.sync_port = static_cast<std::uint16_t>(*port);
        else
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << usage;
        return EXIT_SUCCESS;
    }
    bool concurrent = false;
    tq::PlatformServices services = tq::system_services();
    tq::CommandSettings settings;
    if (!read_options(argc, argv, concurrent, services, settings)) {
        std::cerr << usage;
        return EXIT_FAILURE;
    }
    tq::keep_files_private();
    std::filesystem::path start;
    std::shared_ptr<const tq::DataFolderLock> lock;
    try {
        start = std::filesystem::current_path();
        lock = std::make_shared<const tq::DataFolderLock>(tq::DataFolderLock::take(tq::base_folder_of(start)));
    } catch (const std::exception& error) {
        std::cerr << "tarvolin-quellars-driver: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    tq::HeadlessDriver driver(start, std::move(services), tq::command_table, settings, std::move(lock));
    driver.run_lines(STDIN_FILENO, std::cout, concurrent);
    return EXIT_SUCCESS;
}

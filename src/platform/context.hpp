#pragma once

#include "core/storage.hpp"
#include "core/text_keyed_cache.hpp"
#include "core/working_directory.hpp"
#include "platform/data_folder_lock.hpp"
#include "platform/platform_services.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tq {

// The waits and the port of the commands that wait: fixed in the program,
// shortened or moved only by tests and the headless driver.
struct CommandSettings {
    std::chrono::steady_clock::duration clipboard_wipe_after = std::chrono::seconds(60);
    std::chrono::steady_clock::duration sync_window = std::chrono::seconds(60);
    std::uint16_t sync_port = 7704;
};

// Everything a command body reaches: the shared login state, the working
// directory, the platform services, the settings of the waits and what a
// command keeps from one call to the next. One per program; tests build
// their own over a temporary folder. Commands that touch the data folder or
// the working directory run one at a time on the task pool's data-folder
// strand, so the working directory needs no lock of its own.
struct Context {
    Context(const std::filesystem::path& start_folder, PlatformServices platform, CommandSettings command_settings = {})
        : working_directory(start_folder), services(std::move(platform)), settings(command_settings) {}

    Storage storage;
    WorkingDirectory working_directory;
    PlatformServices services;
    CommandSettings settings;
    // The parsed site-icon bank, which the icon look-up fills and keeps
    // while the bank's bytes stay the same.
    TextKeyedCache icon_bank;
    // The program's and the headless driver's hold on their base folder,
    // for the life of the process; empty in tests, whose contexts work on
    // folders of their own.
    std::optional<DataFolderLock> folder_lock;
};

}  // namespace tq

#pragma once

#include "core/storage.hpp"
#include "core/text_keyed_cache.hpp"
#include "core/working_directory.hpp"
#include "platform/data_folder_lock.hpp"
#include "platform/platform_services.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace tq {

// The waits and the port of the commands that wait: fixed in the program,
// shortened or moved only by tests and the headless driver.
struct CommandSettings {
    std::chrono::steady_clock::duration clipboard_wipe_after = std::chrono::seconds(60);
    std::chrono::steady_clock::duration sync_window = std::chrono::seconds(60);
    std::uint16_t sync_port = 7704;
};

// Everything a command body reaches: the shared login state, the working
// directory, the base folder, the platform services, the settings of the
// waits and what a command keeps from one call to the next. One per program; tests build their own over a temporary
// folder. Commands that touch the data folder or the working directory run one at a time on the task pool's data-folder
// strand, so the working directory needs no lock of its own.
struct Context {
    // A context over the base folder that `lock` holds; without a lock
    // (tests), over the base folder a start in start_folder works on, found
    // here once.
    Context(const std::filesystem::path& start_folder, PlatformServices platform, CommandSettings command_settings = {},
            std::shared_ptr<const DataFolderLock> lock = nullptr)
        : working_directory(start_folder),
          folder_lock(std::move(lock)),
          base_folder(folder_lock ? folder_lock->folder() : base_folder_of(start_folder)),
          services(std::move(platform)),
          settings(command_settings) {}

    Storage storage;
    WorkingDirectory working_directory;
    // The program's and the headless driver's hold on their base folder,
    // for the life of the process; shared by the contexts of a tool that
    // starts several over one folder.
    std::shared_ptr<const DataFolderLock> folder_lock;
    // Absolute and canonical. Fixed for the context's life: the dev marker
    // is looked for only once, when the base folder is found, so a marker
    // made or removed later cannot take the commands to a folder the lock
    // does not hold.
    const std::filesystem::path base_folder;
    PlatformServices services;
    CommandSettings settings;
    // The parsed site-icon bank, which the icon look-up fills and keeps
    // while the bank's bytes stay the same.
    TextKeyedCache icon_bank;
};

}  // namespace tq

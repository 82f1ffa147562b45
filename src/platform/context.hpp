#pragma once

#include "core/storage.hpp"
#include "core/working_directory.hpp"
#include "platform/platform_services.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>

namespace tq {

// Everything a command body reaches: the shared login state, the working
// directory and the platform services. One per program; tests build their
// own over a temporary folder. Commands that touch the data folder or the
// working directory are serialised by the task pool, so the working
// directory needs no lock of its own.
// The waits and the port of the commands that wait: fixed in the program,
// shortened or moved only by tests and the headless driver.
struct CommandSettings {
    std::chrono::steady_clock::duration clipboard_wipe_after = std::chrono::seconds(60);
    std::chrono::steady_clock::duration sync_window = std::chrono::seconds(60);
    std::uint16_t sync_port = 7704;
};

struct Context {
    Context(const std::filesystem::path& start_folder, PlatformServices platform, CommandSettings command_settings = {})
        : working_directory(start_folder), services(std::move(platform)), settings(command_settings) {}

    Storage storage;
    WorkingDirectory working_directory;
    PlatformServices services;
    CommandSettings settings;
    // Copies whose wipe is still to come; when the program closes with one
    // pending, it empties the clipboard at once.
    std::atomic<int> clipboard_wipes_pending = 0;
};

}  // namespace tq

#pragma once

#include "core/storage.hpp"
#include "core/working_directory.hpp"
#include "platform/platform_services.hpp"

#include <filesystem>

namespace tq {

// Everything a command body reaches: the shared login state, the working
// directory and the platform services. One per program; tests build their
// own over a temporary folder. Commands that touch the data folder or the
// working directory are serialised by the task pool, so the working
// directory needs no lock of its own.
struct Context {
    Context(const std::filesystem::path& start_folder, PlatformServices platform)
        : working_directory(start_folder), services(std::move(platform)) {}

    Storage storage;
    WorkingDirectory working_directory;
    PlatformServices services;
};

}  // namespace tq

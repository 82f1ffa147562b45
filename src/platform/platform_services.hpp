#pragma once

#include "platform/clipboard.hpp"
#include "platform/clock.hpp"
#include "platform/drive_listing.hpp"
#include "platform/random_source.hpp"

#include <memory>

namespace tq {

// The operating-system services the commands reach, each replaceable by a
// test double.
struct PlatformServices {
    std::shared_ptr<RandomSource> random;
    std::shared_ptr<Clock> clock;
    // Empty for services that reach no drive; the drive commands then end
    // without an answer.
    std::shared_ptr<DriveListing> drives = nullptr;
    // Empty where there is no desktop (the headless driver without its
    // --clipboard option); a copy then ends without an answer.
    std::shared_ptr<Clipboard> clipboard = nullptr;
};

// The real services of this machine.
[[nodiscard]] PlatformServices system_services();

// Keeps the process's memory, where keys live, from other processes of the
// user and from disk: no core dumps, no ptrace attach, no /proc/<pid>/mem.
// Fails when the kernel refuses.
void keep_process_private();

// Makes every file and folder the process creates from now on its user's
// alone, those its libraries make (the web view's storage) included: the
// umask becomes 077.
void keep_files_private();

}  // namespace tq

/*
 * Builds this machine's real services (kernel randomness, system clock, lsblk drive listing; the
 * clipboard stays empty) and hardens the process and the files it creates.
 */
#include "platform/platform_services.hpp"

#include "platform/lsblk_drive_listing.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace tq {

PlatformServices system_services() {
    return PlatformServices{
        .random = std::make_shared<KernelRandomSource>(),
        .clock = std::make_shared<SystemClock>(),
        .drives = std::make_shared<LsblkDriveListing>(),
    };
}

void keep_process_private() {
    // With both soft and hard limits at zero, no core file is written, and an unprivileged process
    // cannot raise the hard limit again.
    const rlimit no_core{0, 0};
    if (::setrlimit(RLIMIT_CORE, &no_core) != 0 || ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot keep the process private");
}

void keep_files_private() { ::umask(S_IRWXG | S_IRWXO); }

}  // namespace tq

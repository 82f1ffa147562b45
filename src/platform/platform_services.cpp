#include "platform/platform_services.hpp"

#include "platform/lsblk_drive_listing.hpp"

namespace tq {

PlatformServices system_services() {
    return PlatformServices{
        .random = std::make_shared<KernelRandomSource>(),
        .clock = std::make_shared<SystemClock>(),
        .drives = std::make_shared<LsblkDriveListing>(),
    };
}

}  // namespace tq

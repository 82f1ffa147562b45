#include "platform/platform_services.hpp"

namespace tq {

PlatformServices system_services() {
    return PlatformServices{
        .random = std::make_shared<KernelRandomSource>(),
        .clock = std::make_shared<SystemClock>(),
    };
}

}  // namespace tq

#include "platform/random_source.hpp"

#include "core/failure.hpp"

#include <sys/random.h>

#include <cerrno>

namespace tq {

void KernelRandomSource::fill(std::span<std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t got = ::getrandom(bytes.data(), bytes.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) fail("the random source failed");
        bytes = bytes.subspan(static_cast<std::size_t>(got));
    }
}

}  // namespace tq

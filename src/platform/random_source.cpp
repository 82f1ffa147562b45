#include "platform/random_source.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace tq {

void KernelRandomSource::fill(std::span<std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t got = ::getrandom(bytes.data(), bytes.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::system_error(errno, std::generic_category(), "the random source failed");
        bytes = bytes.subspan(static_cast<std::size_t>(got));
    }
}

}  // namespace tq

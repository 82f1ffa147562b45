#include "platform/random_source.hpp"

#include "core/big_integer.hpp"
#include "core/failure.hpp"
#include "core/hex_text.hpp"

#include <sys/random.h>

#include <array>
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

std::string random_hex(RandomSource& source, std::uint32_t n) {
    std::array<std::byte, random_draw_bytes> bytes{};
    source.fill(bytes);
    if (n > 2 * bytes.size()) fail("more random characters asked for than one draw gives");
    // The first n characters of the draw's hex text come from its first
    // bytes alone; the rest of the draw is never written out.
    std::string text = hex_lower(std::span(bytes).first((n + 1) / 2));
    text.resize(n);
    return text;
}

std::string random_mask(RandomSource& source) {
    constexpr std::uint32_t mask_hex_digits = 129;
    return BigInteger::from_hex(random_hex(source, mask_hex_digits)).decimal();
}

}  // namespace tq

#include "vault/random_hex.hpp"

#include "core/failure.hpp"
#include "vault/hex_text.hpp"

#include <array>

namespace tq {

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

}  // namespace tq

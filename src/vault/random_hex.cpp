#include "vault/random_hex.hpp"

#include "core/failure.hpp"
#include "vault/hex_text.hpp"

#include <array>

namespace tq {

std::string random_hex(RandomSource& source, std::uint32_t n) {
    std::array<std::byte, random_draw_bytes> bytes{};
    source.fill(bytes);
    std::string text = hex_lower(bytes);
    if (n > text.size()) fail("more random characters asked for than one draw gives");
    text.resize(n);
    return text;
}

}  // namespace tq

#include "platform/random_source.hpp"

#include "core/hex_text.hpp"
#include "support/test_services.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tq {
namespace {

// The characters asked for are the leading ones of the whole draw's hex.
TEST(RandomHex, RandomHexIsTheDrawsHexCutShort) {
    for (const std::uint32_t n : {0u, 1u, 2u, 127u, 128u, 2047u, 2048u}) {
        testing::CountingRandomSource source;
        testing::CountingRandomSource same_source;
        std::array<std::byte, random_draw_bytes> draw{};
        same_source.fill(draw);
        EXPECT_EQ(random_hex(source, n), hex_lower(draw).substr(0, n)) << n;
    }
}

}  // namespace
}  // namespace tq

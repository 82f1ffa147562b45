/*
 * Checks hex_lower and bytes_from_hex over every byte value and checks every non-hex character in
 * both the high and the low digit position. It also checks that random_hex gives the leading
 * characters of one full draw's hex.
 */
#include "vault/hex_text.hpp"
#include "core/failure.hpp"
#include "support/test_services.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace tq {
namespace {

TEST(HexTextTable, EveryByteRoundTrips) {
    std::vector<unsigned char> bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<unsigned char>(value));
    const std::string text = hex_lower(bytes);
    ASSERT_EQ(text.size(), 512u);
    for (int value = 0; value < 256; ++value) {
        char expected[3];
        // snprintf with %02x gives the expected lowercase pair without going through hex_lower.
        std::snprintf(expected, sizeof expected, "%02x", value);
        EXPECT_EQ(text.substr(2 * static_cast<std::size_t>(value), 2), expected);
    }
    EXPECT_EQ(bytes_from_hex(text), bytes);
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(bytes_from_hex(upper), bytes);
}

TEST(HexTextTable, EveryOtherCharacterIsRefusedInEitherPlace) {
    const std::string digits = "0123456789abcdefABCDEF";
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        if (digits.find(c) != std::string::npos) continue;
        // In "0"+c+"00" the bad character is the low digit of the first byte; in "00"+c+"0" it is
        // the high digit of the second.
        EXPECT_THROW((void)bytes_from_hex(std::string("0") + c + "00"), CommandFailure) << value;
        EXPECT_THROW((void)bytes_from_hex(std::string("00") + c + "0"), CommandFailure) << value;
    }
}

// The characters asked for are the leading ones of the whole draw's hex.
TEST(HexTextTable, RandomHexIsTheDrawsHexCutShort) {
    for (const std::uint32_t n : {0u, 1u, 2u, 127u, 128u, 2047u, 2048u}) {
        // Two fresh sources start from the same state, so a full draw from same_source predicts
        // the bytes random_hex takes from source.
        testing::CountingRandomSource source;
        testing::CountingRandomSource same_source;
        std::array<std::byte, random_draw_bytes> draw{};
        same_source.fill(draw);
        EXPECT_EQ(random_hex(source, n), hex_lower(draw).substr(0, n)) << n;
    }
}

}  // namespace
}  // namespace tq

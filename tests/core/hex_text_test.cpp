/*
 * Tests hex_lower and bytes_from_hex against a per-byte reference built with snprintf. Every byte
 * value must round trip in both lower and upper case. Every other character is refused wherever it
 * stands, including in texts long enough to go through the block-wise paths.
 */
#include "core/hex_text.hpp"

#include "core/failure.hpp"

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
    // Two lowercase digits per byte, so 256 bytes give 512 characters.
    ASSERT_EQ(text.size(), 512u);
    for (int value = 0; value < 256; ++value) {
        char expected[3];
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
        // Each bad character is tried as the first and as the second digit of a byte.
        EXPECT_THROW((void)bytes_from_hex(std::string("0") + c + "00"), CommandFailure) << value;
        EXPECT_THROW((void)bytes_from_hex(std::string("00") + c + "0"), CommandFailure) << value;
    }
}

// Long texts are read and written many digits at a time: every byte value
// and every other character, at every place of a text longer than those
// blocks, in either case.
TEST(HexTextTable, LongTextsReadAndWriteAsTheTableDoes) {
    std::vector<unsigned char> bytes;
    for (int round = 0; round < 3; ++round)
        for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<unsigned char>(value * 7 + round));
    // Every length from 0 to 39 bytes is checked against the text built here, two digits per byte.
    for (std::size_t length = 0; length < 40; ++length) {
        const std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        std::string expected;
        for (const unsigned char byte : part) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", byte);
            expected += pair;
        }
        EXPECT_EQ(hex_lower(part), expected) << length;
        EXPECT_EQ(bytes_from_hex(expected), part) << length;
    }
    EXPECT_EQ(bytes_from_hex(hex_lower(bytes)), bytes);
    const std::string digits = "0123456789abcdefABCDEF";
    // A 40-character text of valid digits is damaged at each place in turn, once by each character
    // that is not a hex digit.
    const std::string text(40, 'F');
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        if (digits.find(c) != std::string::npos) continue;
        for (std::size_t at = 0; at < text.size(); ++at) {
            std::string damaged = text;
            damaged[at] = c;
            EXPECT_THROW((void)bytes_from_hex(damaged), CommandFailure) << value << " at " << at;
        }
    }
}

}  // namespace
}  // namespace tq

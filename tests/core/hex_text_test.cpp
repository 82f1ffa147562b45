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
        EXPECT_THROW((void)bytes_from_hex(std::string("0") + c + "00"), CommandFailure) << value;
        EXPECT_THROW((void)bytes_from_hex(std::string("00") + c + "0"), CommandFailure) << value;
    }
}

}  // namespace
}  // namespace tq

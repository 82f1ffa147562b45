/*
 * Checks that hex_to_decimal turns hex digits of any length into plain decimal text, and that it
 * throws CommandFailure for anything that is not only hex digits.
 */
#include "data/hex_to_decimal.hpp"

#include "core/failure.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

// Leading zeros are dropped, both letter cases are read, and values beyond 64 bits come out in
// full.
TEST(HexToDecimal, WritesPlainDecimal) {
    const struct {
        std::string hex;
        std::string decimal;
    } cases[] = {
        {"0", "0"},
        {"000", "0"},
        {"00ff", "255"},
        {"FF", "255"},
        {"10000000000000000", "18446744073709551616"},
        // 16^129 - 1, the largest mask: 156 digits.
        {std::string(129, 'f'),
         "21452492687908155359318439997129353803966985312947829404357698309954822448117675"
         "1628829988770670454843040509730983776813660062124991145119142938384097345535"},
    };
    for (const auto& [hex, decimal] : cases) EXPECT_EQ(hex_to_decimal(hex), decimal) << hex;
}

// Empty text, spaces, signs, a 0x prefix and non-hex letters are all refused.
TEST(HexToDecimal, RefusesWhatIsNotHexDigits) {
    for (const char* text : {"", " 1", "-1", "0x1", "1g", "+f"})
        EXPECT_THROW((void)hex_to_decimal(text), CommandFailure) << text;
}

}  // namespace
}  // namespace tq

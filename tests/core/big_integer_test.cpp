/*
 * Tests BigInteger's handling of several formats and operations. It reads signed decimal text with
 * underscores between digits, reads hex and writes decimal. It also covers little-endian magnitude
 * bytes, XOR taken as on two's complement, numeric order, and copy and move. The two parameterised
 * suites list accepted and refused decimal texts, each checked as its own case.
 */
#include "core/big_integer.hpp"

#include "core/failure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq {
namespace {

struct DecimalCase {
    std::string text;
    std::string value;
};

// Makes gtest name a failing case by its input text alone.
void PrintTo(const DecimalCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class AcceptedDecimal : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(AcceptedDecimal, ReadsAsValue) {
    EXPECT_EQ(BigInteger::from_decimal(GetParam().text).decimal(), GetParam().value);
}

// Underscores may follow any digit, repeated or at the end, as "1__2_" reads as 12. Leading zeros
// and a signed zero read as plain values. The last case has 39 digits, more than any built-in
// integer holds.
INSTANTIATE_TEST_SUITE_P(Texts, AcceptedDecimal,
                         ::testing::Values(DecimalCase{"0", "0"}, DecimalCase{"-0", "0"}, DecimalCase{"+0", "0"},
                                           DecimalCase{"123", "123"}, DecimalCase{"+123", "123"},
                                           DecimalCase{"-123", "-123"}, DecimalCase{"007", "7"},
                                           DecimalCase{"1_000", "1000"}, DecimalCase{"1__2_", "12"},
                                           DecimalCase{"-4_2", "-42"},
                                           DecimalCase{"340282366920938463463374607431768211456",
                                                       "340282366920938463463374607431768211456"}));

class RefusedDecimal : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedDecimal, Fails) { EXPECT_THROW((void)BigInteger::from_decimal(GetParam()), CommandFailure); }

// Refused: a sign with no digits, an underscore first or straight after the sign, two signs,
// spaces, letters, a fraction, an exponent, a hex prefix and quoted text.
INSTANTIATE_TEST_SUITE_P(Texts, RefusedDecimal,
                         ::testing::Values("", "-", "+", "_", "_1", "-_1", "+_1", "--1", "+-1", "-+1", "++1", " 1",
                                           "1 ", "1a", "1.5", "1e3", "0x10", "null", "\"1\"", "\xef\xbc\x91"));

TEST(BigIntegerHex, ReadsDigestAndWritesDecimal) {
    EXPECT_EQ(BigInteger::from_hex("ff").decimal(), "255");
    // Leading zeros and upper-case digits are accepted.
    EXPECT_EQ(BigInteger::from_hex("00FF").decimal(), "255");
    // 16^129 - 1, the largest mask the data folder can draw.
    EXPECT_EQ(BigInteger::from_hex(std::string(129, 'f')).decimal(),
              "2145249268790815535931843999712935380396698531294782940435769830995482244811767516288299887706704548"
              "43040509730983776813660062124991145119142938384097345535");
}

TEST(BigIntegerHex, RefusesAnythingButHexDigits) {
    // Signs, prefixes, spaces and empty text are all refused.
    for (const char* text : {"", " ff", "ff ", "-1", "+1", "0x1", "g"}) {
        EXPECT_THROW((void)BigInteger::from_hex(text), CommandFailure) << text;
    }
}

TEST(BigIntegerBytes, AreLittleEndianMagnitudeWithZeroAsOneByte) {
    using Bytes = std::vector<unsigned char>;
    // Zero still gives one byte rather than none.
    EXPECT_EQ(BigInteger().magnitude_bytes(), Bytes{0});
    EXPECT_EQ(BigInteger(1).magnitude_bytes(), Bytes{1});
    EXPECT_EQ(BigInteger(256).magnitude_bytes(), (Bytes{0, 1}));
    EXPECT_EQ(BigInteger(0x0102ff).magnitude_bytes(), (Bytes{0xff, 0x02, 0x01}));
    // The sign is dropped, so -256 gives the same bytes as 256.
    EXPECT_EQ(BigInteger::from_decimal("-256").magnitude_bytes(), (Bytes{0, 1}));
}

TEST(BigIntegerXor, FollowsTwosComplement) {
    const BigInteger five(5);
    EXPECT_EQ((five ^ five).decimal(), "0");
    EXPECT_EQ((five ^ BigInteger()).decimal(), "5");
    EXPECT_EQ((BigInteger(12) ^ BigInteger(10)).decimal(), "6");
    // 5 is ...0101 and -3 is ...11111101, so XOR gives ...11111000, which is -8; likewise -1 ^ 5
    // flips every bit of 5, giving -6.
    EXPECT_EQ((five ^ BigInteger::from_decimal("-3")).decimal(), "-8");
    EXPECT_EQ((BigInteger::from_decimal("-1") ^ five).decimal(), "-6");
}

TEST(BigIntegerOrder, IsNumeric) {
    EXPECT_LT(BigInteger(9), BigInteger(10));
    EXPECT_LT(BigInteger::from_decimal("-10"), BigInteger(0));
    // Equality is by value, so "0a" read as hex equals 10.
    EXPECT_EQ(BigInteger::from_hex("0a"), BigInteger(10));
}

TEST(BigIntegerValue, SurvivesCopyAndMove) {
    BigInteger original = BigInteger::from_decimal("123456789012345678901234567890");
    BigInteger copy = original;
    BigInteger moved = std::move(original);
    // Assigning from the moved-to value must copy the whole number back into the copy.
    copy = moved;
    EXPECT_EQ(copy.decimal(), "123456789012345678901234567890");
    EXPECT_EQ(moved, copy);
}

}  // namespace
}  // namespace tq

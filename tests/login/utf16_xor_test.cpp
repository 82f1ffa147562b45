#include "login/utf16_xor.hpp"

#include "core/failure.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

using namespace std::string_literals;

struct XorCase {
    std::string text;
    std::string key;
    std::string combined;
};

class Utf16Xor : public ::testing::TestWithParam<XorCase> {};

// Each text is no longer than its key, so combining again restores it.
TEST_P(Utf16Xor, CombinesUnitsAndRestores) {
    EXPECT_EQ(xor_utf16(GetParam().text, GetParam().key), GetParam().combined);
    EXPECT_EQ(xor_utf16(GetParam().combined, GetParam().key), GetParam().text);
}

// Worked out by hand: é U+00E9 ^ '1' 0x31 = U+00D8; 中 U+4E2D ^ 'a' = U+4E4C;
// the pair D83D DE00 ^ "12" = D80C DE32, which is U+13232.
INSTANTIATE_TEST_SUITE_P(Cases, Utf16Xor,
                         ::testing::Values(XorCase{"ab", "abcdef", "\0\0"s}, XorCase{"", "key", ""},
                                           XorCase{"\u00e9", "1", "\u00d8"}, XorCase{"\u4e2d", "a", "\u4e4c"},
                                           XorCase{"\U0001F600", "12", "\U00013232"}));

TEST(Utf16Xor, CutsAtTheShorterText) {
    // x ^ a = U+0019, é ^ b = U+008B, the pair ^ "cd" = U+27A64, z ^ e = U+001F;
    // the key's last two units have no partner.
    EXPECT_EQ(xor_utf16("x\u00e9\U0001F600z", "abcdefg"), "\x19\u008b\U00027A64\x1f");
    EXPECT_EQ(xor_utf16("abcdefg", "x\u00e9\U0001F600z"), "\x19\u008b\U00027A64\x1f");
}

struct RefusedCase {
    const char* what;
    std::string text;
    std::string key;
};

class Utf16XorRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Utf16XorRefuses, EndsTheCommand) {
    EXPECT_THROW((void)xor_utf16(GetParam().text, GetParam().key), CommandFailure) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf16XorRefuses,
                         ::testing::Values(RefusedCase{"cut after a high surrogate", "\U0001F600", "1"},
                                           RefusedCase{"cut after a high surrogate, later", "a\U0001F600", "12"},
                                           RefusedCase{"text shorter, key's pair cut", "ab", "a\U0001F600"},
                                           // U+E000 ^ U+3800 = U+D800, a high surrogate alone.
                                           RefusedCase{"combination makes a lone surrogate", "\ue000", "\u3800"},
                                           RefusedCase{"text not UTF-8", "\xff", "1"},
                                           RefusedCase{"key not UTF-8", "1", "\xc3"}));

}  // namespace
}  // namespace tq

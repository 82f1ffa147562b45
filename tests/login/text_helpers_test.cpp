/*
 * Checks the login text helpers against table-driven cases: splitting UTF-8 text into groups of
 * characters, picking bytes at positions, pairing bytes into 16-bit units, escaping UTF-16 units
 * as text, and round-tripping decimal strings through big integers. Each parameterized suite
 * passes one case struct through a single call and compares the result with the expected value.
 * The PrintTo overloads let gtest name a failing case readably, and every refused input is
 * expected to throw CommandFailure.
 */
#include "core/failure.hpp"
#include "login/derivation_steps.hpp"
#include "login/escaped_text.hpp"
#include "login/login_material.hpp"
#include "login/login_state.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tq {
namespace {

using Texts = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;
using Units = std::vector<std::uint16_t>;

// Groups count characters (code points), not bytes, so the expected groups can hold multi-byte
// sequences.
struct SplitCase {
    std::string text;
    std::uint32_t n;
    Texts groups;
};

// gtest finds this overload by argument-dependent lookup and prints the text and group size in
// place of a raw byte dump.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << "'" << c.text << "' by " << c.n; }

class SplitChars : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitChars, CutsByCharacters) { EXPECT_EQ(split_chars(GetParam().text, GetParam().n), GetParam().groups); }

// The last group takes whatever is left ("abcde" by 2 gives "ab", "cd", "e"), and empty text gives
// no groups at all, not one empty group.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitChars,
    ::testing::Values(SplitCase{"abcde", 2, {"ab", "cd", "e"}}, SplitCase{"abcd", 2, {"ab", "cd"}},
                      SplitCase{"abc", 5, {"abc"}}, SplitCase{"", 3, {}},
                      // U+1F600 is four UTF-8 bytes and one character; é is two bytes.
                      SplitCase{"a\U0001F600b\u00e9c", 2, {"a\U0001F600", "b\u00e9", "c"}},
                      SplitCase{"\U0001F600\U0001F600\U0001F600", 1, {"\U0001F600", "\U0001F600", "\U0001F600"}}));

// A group size of zero is refused, not answered with an empty or endless list.
TEST(SplitChars, GroupSizeZeroFails) { EXPECT_THROW((void)split_chars("abc", 0), CommandFailure); }

struct SortedBytesCase {
    std::vector<std::uint32_t> positions;
    Bytes bytes;
    Bytes picked;
};

// Bytes are widened to int so that they print as numbers, not as raw characters.
void PrintTo(const SortedBytesCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.positions) << " on "
        << ::testing::PrintToString(std::vector<int>(c.bytes.begin(), c.bytes.end()));
}

class SortedBytesAt : public ::testing::TestWithParam<SortedBytesCase> {};

TEST_P(SortedBytesAt, PicksClampsReplacesZeroAndSorts) {
    EXPECT_EQ(sorted_bytes_at(GetParam().positions, GetParam().bytes), GetParam().picked);
}

// Traced: {40, 0} on {5, 0, 9} clamps 40 to the last index and picks 9, then picks 5, and sorts to
// {5, 9}; a picked zero turns into 1, so {1, 1} gives {1, 1}; 0xFFFFFFFF on one byte clamps to
// index 0.
INSTANTIATE_TEST_SUITE_P(Cases, SortedBytesAt,
                         ::testing::Values(SortedBytesCase{{40, 0}, {5, 0, 9}, {5, 9}},
                                           SortedBytesCase{{1, 1}, {5, 0, 9}, {1, 1}},
                                           SortedBytesCase{{2, 0, 1}, {200, 3, 7}, {3, 7, 200}},
                                           SortedBytesCase{{0xFFFFFFFF}, {4}, {4}}, SortedBytesCase{{}, {4}, {}}));

// With no bytes there is no index to clamp to, so even position 0 throws.
TEST(SortedBytesAt, NoBytesFails) {
    const std::vector<std::uint32_t> positions{0};
    EXPECT_THROW((void)sorted_bytes_at(positions, Bytes{}), CommandFailure);
}

TEST(ChunkHeadsU16, PairsBigEndianAndDropsOddByte) {
    // Bytes pair big-endian, so 0xD8, 0x3D becomes 0xD83D, and a trailing odd byte is dropped.
    EXPECT_EQ(chunk_heads_u16(Bytes{0xD8, 0x3D, 0x00, 0x41}), (Units{0xD83D, 0x0041}));
    EXPECT_EQ(chunk_heads_u16(Bytes{0x12, 0x34, 0x56}), (Units{0x1234}));
    EXPECT_EQ(chunk_heads_u16(Bytes{0x12}), Units{});
    EXPECT_EQ(chunk_heads_u16(Bytes(32, 0x01)).size(), 16u);
}

struct EscapeCase {
    Units units;
    std::string text;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.units); }

class EscapedText : public ::testing::TestWithParam<EscapeCase> {};

// Units 0xD800 to 0xDFFF become six-character escapes with uppercase hex; any other unit is
// written as UTF-8, and a zero unit stays a real NUL byte, hence the explicit lengths.
TEST_P(EscapedText, EscapesSurrogatesOnly) { EXPECT_EQ(utf16_to_escaped_text(GetParam().units), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedText,
    ::testing::Values(EscapeCase{{0xD83D, 0x0041}, "\\uD83DA"}, EscapeCase{{0x0000}, std::string(1, '\0')},
                      EscapeCase{{0x0041, 0x0000, 0x0042}, std::string("A\0B", 3)},
                      // A valid pair stays two escapes; a lone low surrogate is escaped as well.
                      EscapeCase{{0xD83D, 0xDE00}, "\\uD83D\\uDE00"}, EscapeCase{{0xDFFF}, "\\uDFFF"},
                      EscapeCase{{0xD7FF, 0xE000}, "\ud7ff\ue000"}, EscapeCase{{0x00E9, 0x07FF}, "\u00e9\u07ff"},
                      EscapeCase{{0xFFFF}, "\xef\xbf\xbf"}, EscapeCase{{}, ""}));

TEST(DecimalLists, RoundTripInOrder) {
    const Texts texts{"12", "0", "345", "-7"};
    // Order and signs survive the round trip; "1_0" reads as 10 and "+3" as 3, so the output is
    // the normalized form, not an echo.
    EXPECT_EQ(bigints_to_decimal(decimal_to_bigints(texts)), texts);
    EXPECT_EQ(bigints_to_decimal(decimal_to_bigints(Texts{"1_0", "+3"})), (Texts{"10", "3"}));
    EXPECT_TRUE(decimal_to_bigints(Texts{}).empty());
}

// One unparsable entry fails the whole list; no partial result comes back.
TEST(DecimalLists, OneBadTextFails) { EXPECT_THROW((void)decimal_to_bigints(Texts{"1", "x", "2"}), CommandFailure); }

}  // namespace
}  // namespace tq

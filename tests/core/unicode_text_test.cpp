/*
 * Checks the UTF-8 helpers against fixed tables. is_utf8 accepts only well-formed text, and
 * with_replacement_characters swaps each maximal ill-formed subpart for one U+FFFD. lower_case
 * applies the full Unicode lowercase mapping. Each table is walked in a loop that prints the bytes
 * of any failing case.
 */
#include "core/unicode_text.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

struct Utf8Case {
    std::string_view bytes;
    bool valid;
};

// Boundary cases after RFC 3629 section 4 and Markus Kuhn's UTF-8 decoder
// stress test.
TEST(Utf8Check, AcceptsWellFormedTextOnly) {
    using namespace std::string_view_literals;
    // Embedded zero bytes count as well-formed. The valid bounds just below the surrogates and at
    // the top code point each have a failing case one step past them.
    const Utf8Case cases[] = {
        {""sv, true},
        {"plain"sv, true},
        {"\0\0"sv, true},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x91"sv, true},  // é € 🔑
        {"\xed\x9f\xbf"sv, true},                          // U+D7FF
        {"\xf4\x8f\xbf\xbf"sv, true},                      // U+10FFFF
        {"\x80"sv, false},                                 // lone continuation
        {"a\x80"sv, false},                                // continuation after a letter
        {"\xc3"sv, false},                                 // cut off
        {"\xe2\x82"sv, false},
        {"\xc0\xaf"sv, false},  // overlong "/"
        {"\xe0\x80\xaf"sv, false},
        {"\xf0\x80\x80\xaf"sv, false},
        {"\xed\xa0\x80"sv, false},      // surrogate U+D800
        {"\xf4\x90\x80\x80"sv, false},  // above U+10FFFF
        {"\xf5\x80\x80\x80"sv, false},
        {"\xff"sv, false},
        {"\xc3\x28"sv, false},  // bad continuation
        {"\xe2\x82\x28"sv, false},
    };
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(is_utf8(bytes), valid) << ::testing::PrintToString(bytes);
}

// Each maximal ill-formed subpart becomes one U+FFFD (Unicode 15, section
// 3.9, "U+FFFD Substitution of Maximal Subparts", table 3-8).
TEST(Utf8Check, ReplacesEachIllFormedSequence) {
    using namespace std::string_view_literals;
    // A cut-off sequence followed by a byte that cannot continue it gives one U+FFFD, and that
    // byte is kept. An overlong or surrogate form is refused at its first bytes, so each of its
    // bytes becomes its own U+FFFD. In the last case, three cut-off sequences between a and b give
    // three replacements.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {""sv, ""sv},
        {"E:DATA"sv, "E:DATA"sv},
        {"\xc3\xa9"sv, "\xc3\xa9"sv},
        {"A\xff"
         "B"sv,
         "A\xef\xbf\xbd"
         "B"sv},
        {"\xe2\x82"sv, "\xef\xbf\xbd"sv},
        {"\xe2\x82("sv, "\xef\xbf\xbd("sv},
        {"\xc0\xaf"sv, "\xef\xbf\xbd\xef\xbf\xbd"sv},
        {"\xed\xa0\x80"sv, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"sv},
        {"\x61\xf1\x80\x80\xe1\x80\xc2\x62"sv,
         "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"
         "b"sv},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(with_replacement_characters(bytes), text) << ::testing::PrintToString(bytes);
}

TEST(LowerCase, FullUnicodeMapping) {
    // Under full mapping one capital may lower to two code points, and a capital sigma at the end
    // of a word lowers to the final form. The Kelvin sign lowers to ASCII k, and zero bytes pass
    // through unchanged.
    EXPECT_EQ(lower_case("\u212A"), "k");
    EXPECT_EQ(lower_case("GitHub"), "github");
    EXPECT_EQ(lower_case("\u0130"), "i\u0307");
    EXPECT_EQ(lower_case("\u03A3\u0391\u03A3"), "\u03C3\u03B1\u03C2");
    EXPECT_EQ(lower_case(std::string("A\0B", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace tq

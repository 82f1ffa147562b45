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
    const Utf8Case cases[] = {
        {""sv, true},
        {"plain"sv, true},
        {"\0\0"sv, true},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x91"sv, true},  // é € 🔑
        {"\xed\x9f\xbf"sv, true},                          // U+D7FF
        {"\xf4\x8f\xbf\xbf"sv, true},                      // U+10FFFF
        {"\x80"sv, false},                                 // lone continuation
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

}  // namespace
}  // namespace tq

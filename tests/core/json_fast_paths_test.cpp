/*
 * Tests quick_parse_json, which must either give exactly the value the library's parser gives or
 * give nothing and leave the text to the library. It also tests parse_json, plain_json_text_length
 * and compact. same_value compares trees by type, size, key order and the exact text of each leaf.
 * That means the fast path must pick the same number kinds as the library.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/json_rules.hpp"
#include "core/quick_json.hpp"

namespace tq {
namespace {

// The value and the kind of every node: the library's own == takes the
// unsigned 16 for the signed 16, which the records must not.
bool same_value(const Json& a, const Json& b) {
    // Differing type or size settles it at once; object members are then compared pairwise in
    // their stored order.
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
            if (left.key() != right.key() || !same_value(left.value(), right.value())) return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t at = 0; at < a.size(); ++at) {
            if (!same_value(a[at], b[at])) return false;
        }
        return true;
    }
    // Leaves must match by == and by dumped text, so for example -0.0 and 0.0, equal by ==, still
    // count as different.
    return a == b && a.dump() == b.dump();
}

// For example nested(2) gives "[[]]".
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(QuickJson, ReadsWhatItTakesAsTheLibraryDoes) {
    // Repeated keys, numbers at the edges of the 64-bit ranges, every escape, surrogate pairs, raw
    // UTF-8, bare scalars and the deepest nesting allowed must all be taken by the fast path.
    const std::string texts[] = {
        R"({"passwords":[{"title":"t","encrypted":{"ciphertext":"00ff","iv":"ab","tag":"cd","len":"2"},"uid":"u"}]})",
        " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } , \"c\" : [ ] } \n",
        R"({"a":1,"b":2,"a":3})",
        R"({"a":{"x":[1,2]},"b":0,"a":[]})",
        R"([0,-0,1,-1,123456789012345678,-123456789012345678])",
        R"([1234567890123456789,18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809])",
        R"([1.0,1e5,1E+5,-0.0,0.5e-3,2.5E-300,100000000000000000000000])",
        R"(["","plain","\"\\\/\b\f\n\r\t","\u00e9\ud83d\udd11","h\u00e9"])",
        "[\"h\xc3\xa9 \xf0\x9f\x94\x91\",\"del \x7f\"]",
        "{\"cl\xc3\xa9\":1,\"k\\u00e9\":2}",
        "[true,false,null,[null],{\"t\":true}]",
        "\"a string alone\"",
        "42",
        "null",
        nested(deepest_json_nesting),
        "[\"" + std::string(1000, 'f') + "\",\"" + std::string(999, '0') + "\\n\"]",
    };
    for (const std::string& text : texts) {
        const std::optional<Json> quick = quick_parse_json(text);
        ASSERT_TRUE(quick.has_value()) << text;
        EXPECT_TRUE(same_value(*quick, Json::parse(text))) << text;
        // parse_json must agree with the library on each text too.
        EXPECT_TRUE(same_value(parse_json(text), Json::parse(text))) << text;
    }
}

TEST(QuickJson, LeavesEverythingElseToTheLibrary) {
    // The fast path gives up on malformed text, numbers beyond a double, nesting over the limit,
    // comments and a byte order mark.
    const std::string texts[] = {
        "\xef\xbb\xbf{}",  // a byte order mark, which the library skips
        "",
        " ",
        "{",
        "}",
        "[1,]",
        R"({"a":1,})",
        R"({"a" 1})",
        "{1:2}",
        R"(["a" "b"])",
        "01",
        "+1",
        "1.",
        ".5",
        "-",
        "1e",
        "tru",
        "truex",
        "nul",
        "[1]x",
        "[1] [2]",
        "\"\xff\"",
        "\"a\tb\"",
        "\"\\x\"",
        "\"open",
        "\"ends in a backslash\\",
        "1e400",
        "[-1e400]",
        nested(deepest_json_nesting + 1),
        "/* c */ 1",
    };
    for (const std::string& text : texts) EXPECT_FALSE(quick_parse_json(text).has_value()) << text;
    // parse_json still reads text that begins with a byte order mark, as the library does.
    EXPECT_TRUE(same_value(parse_json("\xef\xbb\xbf{\"a\":1}"), Json::parse("\xef\xbb\xbf{\"a\":1}")));
}

TEST(QuickJson, PlainTextRunsStopAtTheFirstByteJsonWouldNotHoldAsItStands) {
    EXPECT_EQ(plain_json_text_length(""), 0u);
    // "~" and DEL are plain, so all 19 characters form one run.
    EXPECT_EQ(plain_json_text_length("0123456789abcdef ~\x7f"), 19u);
    // A quote, backslash, control byte, NUL or any byte from 0x80 up ends the run, whose length is
    // then the place of that byte.
    for (const char special : {'"', '\\', '\x1f', '\0', '\x80', '\xc3', '\xff'}) {
        // Every place in and after the first eight-byte word.
        for (std::size_t at = 0; at < 20; ++at) {
            std::string text(20, 'a');
            text[at] = special;
            EXPECT_EQ(plain_json_text_length(text), at) << static_cast<int>(special) << " at " << at;
        }
    }
}

TEST(CompactText, IsTheLibrarysCompactText) {
    const Json values[] = {
        Json::parse(R"({"z":[1,-2,3.5,"x"],"a":null,"m":{},"l":[],"t":true,"f":false})"),
        Json::parse(R"(["\"\\\/\b\f\n\r\t\u0001\u001f\u007f","\u00e9\ud83d\udd11","plain text"])"),
        Json::parse("{\"k\\\"ey\":1,\"cl\xc3\xa9\":2,\"\":3}"),
        Json::parse("[0,-0,-0.0,0.1,1e300,1e-300,18446744073709551615,-9223372036854775808,12345678901234567890]"),
        Json(std::numeric_limits<double>::quiet_NaN()),
        Json(std::numeric_limits<std::int64_t>::min()),
        Json(std::string(100, 'a') + "\"" + std::string(100, 'b')),
        Json(std::string("nul\0inside", 10)),
    };
    // compact must give dump()'s exact text, NaN, the lowest int64 and an embedded NUL included.
    for (const Json& value : values) EXPECT_EQ(compact(value), value.dump()) << value.dump();
    // Text that is not valid UTF-8 throws, whether in a value or in a key.
    EXPECT_ANY_THROW((void)compact(Json(std::string("\xff"))));
    EXPECT_ANY_THROW((void)compact(Json::object({{std::string("\xc3"), 1}})));
}

}  // namespace
}  // namespace tq

#include "core/json_text.hpp"

#include "core/failure.hpp"
#include "core/json_scanning.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tq {
namespace {

// The value and the kind of every node: the library's own == takes the
// unsigned 16 for the signed 16, which the records must not.
bool same_value(const Json& a, const Json& b) {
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
    return a == b && a.dump() == b.dump();
}

std::string nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// An object of many keys, each fifth one a repeat of the key three before
// it, and nested objects with repeats of their own.
std::string many_keys_with_repeats(int count) {
    std::string text = "{";
    for (int n = 0; n < count; ++n) {
        if (n > 0) text += ',';
        const int key = n % 5 == 4 ? n - 3 : n;
        text += "\"k" + std::to_string(key) +
                "\":" + (n % 7 == 0 ? R"({"x":1,"y":2,"x":)" + std::to_string(n) + "}" : std::to_string(n));
    }
    return text + "}";
}

TEST(JsonReader, ReadsWhatItTakesAsTheLibraryDoes) {
    const std::string texts[] = {
        R"({"passwords":[{"title":"t","encrypted":{"ciphertext":"00ff","iv":"ab","tag":"cd","len":"2"},"uid":"u"}]})",
        " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } , \"c\" : [ ] } \n",
        R"({"a":1,"b":2,"a":3})",
        R"({"a":{"x":[1,2]},"b":0,"a":[]})",
        R"({"b":1,"a":2,"b":3,"\u0061":4,"c":5,"b":6})",
        many_keys_with_repeats(5000),
        R"([0,-0,1,-1,123456789012345678,-123456789012345678])",
        R"([1234567890123456789,18446744073709551615,-9223372036854775808])",
        R"([1.0,1e5,1E+5,-0.0,0.5e-3,2.5E-300,1e23])",
        R"(["","plain","\"\\\/\b\f\n\r\t","\u00e9\ud83d\udd11","h\u00e9"])",
        "[\"h\xc3\xa9 \xf0\x9f\x94\x91\",\"del \x7f\"]",
        "{\"cl\xc3\xa9\":1,\"k\\u00e9\":2}",
        "[true,false,null,[null],{\"t\":true}]",
        "\"a string alone\"",
        "42",
        "null",
        nested(deepest_json_nesting),
        "\xef\xbb\xbf {\"a\":1}",  // a byte order mark, which the library skips
        "[\"" + std::string(1000, 'f') + "\",\"" + std::string(999, '0') + "\\n\"]",
    };
    for (const std::string& text : texts) EXPECT_TRUE(same_value(read_json_text(text), Json::parse(text))) << text;
}

TEST(JsonReader, RefusesWhatTheLibraryRefuses) {
    const std::string texts[] = {
        "",
        "\xef\xbb{}",
        " \xef\xbb\xbf{}",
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
        "/* c */ 1",
        std::string("[\"a\0b\"]", 7),
    };
    for (const std::string& text : texts) {
        EXPECT_FALSE(Json::accept(text)) << text;
        EXPECT_THROW((void)read_json_text(text), CommandFailure) << text;
    }
}

// The library stops at a NUL byte where the value could end, and reads an
// integer beyond 64 bits as a float whose digits differ: both are refused,
// and so is nesting that would overflow a thread's stack later.
TEST(JsonReader, RefusesWhatTheLibraryReadsLoosely) {
    const std::string texts[] = {
        nested(deepest_json_nesting + 1), std::string("[\"a\"]\0junk", 10),
        std::string("{}\0", 3),           std::string("1 \0 ", 4),
        "[18446744073709551616]",         "[-9223372036854775809]",
        "99999999999999999999",           R"({"n":100000000000000000000000})",
    };
    for (const std::string& text : texts) {
        EXPECT_TRUE(Json::accept(text)) << text;
        EXPECT_THROW((void)read_json_text(text), CommandFailure) << text;
    }
}

// A repeated key keeps its first place and its last value; the value it
// loses is still read, so a bad one refuses the text.
TEST(JsonMembers, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    const std::vector<JsonMember> members = read_object_members(R"({"b":1,"a":[2],"b":3,"\u0061":{},"c":5,"b":"6"})");
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].key, "b");
    EXPECT_EQ(members[0].value, R"("6")");
    EXPECT_EQ(members[1].key, "a");
    EXPECT_EQ(members[1].value, "{}");
    EXPECT_EQ(members[2].key, "c");
    EXPECT_EQ(members[2].value, "5");
    EXPECT_THROW((void)read_object_members(R"({"a":tru,"b":0,"a":1})"), CommandFailure);
}

// A secret's text is read into room taken once: the string never moves to
// a larger buffer while it is read.
TEST(JsonStringReader, ReadsOneStringIntoRoomTakenAtOnce) {
    const std::string escaped =
        "\"" + std::string(300, 'x') + "\\\"\\u00e9\\ud83d\\udd11" + std::string(300, 'y') + "\"";
    const std::string texts[] = {R"("plain")", R"( "" )", escaped, "\"h\xc3\xa9\""};
    for (const std::string& text : texts) {
        std::string read;
        read_json_string(text, read);
        EXPECT_EQ(read, Json::parse(text).get<std::string>()) << text;
        EXPECT_GE(read.capacity(), text.size()) << text;
    }
    for (const char* text : {"1", "[\"a\"]", R"("a" "b")", R"("unclosed)", R"("bad \x")", "null"}) {
        std::string read;
        EXPECT_THROW(read_json_string(text, read), CommandFailure) << text;
    }
}

TEST(JsonScanning, PlainTextRunsStopAtTheFirstByteJsonWouldNotHoldAsItStands) {
    EXPECT_EQ(json_scanning::plain_json_text_length(""), 0u);
    EXPECT_EQ(json_scanning::plain_json_text_length("0123456789abcdef ~\x7f"), 19u);
    for (const char special : {'"', '\\', '\x1f', '\0', '\x80', '\xc3', '\xff'}) {
        // Every place in and after the first eight-byte word.
        for (std::size_t at = 0; at < 20; ++at) {
            std::string text(20, 'a');
            text[at] = special;
            EXPECT_EQ(json_scanning::plain_json_text_length(text), at) << static_cast<int>(special) << " at " << at;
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
    for (const Json& value : values) EXPECT_EQ(compact(value), value.dump()) << value.dump();
    EXPECT_ANY_THROW((void)compact(Json(std::string("\xff"))));
    EXPECT_ANY_THROW((void)compact(Json::object({{std::string("\xc3"), 1}})));
}

// Escaped texts of every length around the writer's runs and blocks: each
// byte below 0x80 and UTF-8 sequences of two to four bytes, at every place,
// and long texts dense with escapes, as a vault's text held as a string.
TEST(CompactText, EscapesEveryTextAsTheLibraryDoes) {
    std::string every_ascii_byte;
    for (int byte = 0; byte < 0x80; ++byte) every_ascii_byte.push_back(static_cast<char>(byte));
    std::vector<std::string> texts = {every_ascii_byte};
    const std::vector<std::string> specials = {"\"",   "\\",       "\n",           std::string(1, '\0'),
                                               "\x1f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9d\x84\x9e"};
    for (const std::string& special : specials) {
        for (std::size_t length = 0; length < 80; ++length) {
            texts.push_back(std::string(length, 'a') + special);
            texts.push_back(special + std::string(length, 'a') + special);
        }
    }
    std::string record = R"({"notes":[)";
    for (int n = 0; n < 3000; ++n) record += R"({"secure":"0","title":"Note \u00e9","body":"a\nb"},)";
    texts.push_back(record + "]}");
    texts.push_back(std::string(100000, '"'));
    texts.push_back(std::string(100000, '\x01') + every_ascii_byte);
    for (const std::string& text : texts) EXPECT_EQ(compact(Json(text)), Json(text).dump()) << text.size();
}

// The driver's lines show what is not UTF-8 as the library's replacement
// does; what is UTF-8 they write as compact text does.
TEST(CompactText, ReplacesWhatIsNotUtf8AsTheLibraryDoes) {
    for (const std::string_view text : {"\xff", "a\"\xc3", "\xed\xa0\x80\"x", "ok \xc3\xa9\n", "\xf4\x90\x80\x80"}) {
        const Json value = {{"k" + std::string(text), text}};
        EXPECT_EQ(compact(value, InvalidUtf8::replaced), value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

TEST(JsonReader, CompactTextKeepsUtf8AndOrder) {
    EXPECT_EQ(compact(read_json_text(" { \"z\" : [ 1 , \"\\u00e9\" ] , \"a\" : null } ")),
              "{\"z\":[1,\"\xc3\xa9\"],\"a\":null}");
}

TEST(JsonReader, MalformedTextFails) {
    for (const char* text : {"", "{", "[1] x", "\"\xff\"", "{'a':1}"})
        EXPECT_ANY_THROW((void)read_json_text(text)) << text;
}

TEST(JsonReader, ARecordToSetKeysInIsAnObject) {
    EXPECT_EQ(compact(read_json_object(R"( {"a":1} )")), R"({"a":1})");
    for (const char* text : {"null", "[]", "1", "\"{}\""}) EXPECT_ANY_THROW((void)read_json_object(text)) << text;
}

TEST(JsonReader, NestingIsTakenUpToTheLimitOnly) {
    EXPECT_EQ(compact(read_json_text(nested(deepest_json_nesting))), nested(deepest_json_nesting));
    EXPECT_ANY_THROW((void)read_json_text(nested(deepest_json_nesting + 1)));
    EXPECT_ANY_THROW((void)read_json_text(R"({"a":)" + nested(200000) + "}"));
    // Brackets inside strings, escaped quotes included, are no nesting.
    const std::string in_text = "[\"\\\"" + nested(300) + "\"]";
    EXPECT_EQ(read_json_text(in_text)[0], "\"" + nested(300));
}

}  // namespace
}  // namespace tq

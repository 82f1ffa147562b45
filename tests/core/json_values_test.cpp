#include "core/json_text.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(JsonRules, SettingKeepsPlaceAndRemovingMovesTheLastKeyIntoTheGap) {
    struct Case {
        const char* before;
        const char* remove;
        const char* after;
    };
    const Case cases[] = {
        {R"({"a":1,"b":2,"c":3,"d":4})", "b", R"({"a":1,"d":4,"c":3})"},
        {R"({"a":1,"b":2,"c":3})", "c", R"({"a":1,"b":2})"},
        {R"({"a":1})", "a", R"({})"},
        {R"({"a":1,"b":2})", "z", R"({"a":1,"b":2})"},
    };
    for (const auto& [before, key, after] : cases) {
        Json object = parse_json(before);
        ordered_remove(object, key);
        EXPECT_EQ(compact(object), after) << before << " without " << key;
    }
    Json object = parse_json(R"({"a":1,"b":2})");
    ordered_set(object, "a", "x");
    ordered_set(object, "c", true);
    EXPECT_EQ(compact(object), R"({"a":"x","b":2,"c":true})");
}

TEST(JsonRules, OnlyTheBooleanTrueIsTrueAndOnlyPlainIntegersAreIntegers) {
    struct Case {
        const char* text;
        bool is_true;
        bool is_integer;
    };
    const Case cases[] = {
        {"true", true, false}, {"false", false, false},  {R"("true")", false, false},
        {"1", false, true},    {"-7", false, true},      {"1.0", false, false},
        {"1e2", false, false}, {R"("1")", false, false}, {"null", false, false},
    };
    for (const auto& [text, expect_true, expect_integer] : cases) {
        const Json value = parse_json(text);
        EXPECT_EQ(is_true(value), expect_true) << text;
        EXPECT_EQ(is_integer(value), expect_integer) << text;
    }
}

TEST(JsonRules, LooseLookUpsGiveNullForWhatIsNotThere) {
    const Json record = parse_json(R"({"a":[7],"b":null})");
    EXPECT_EQ(key_or_null(record, "a"), parse_json("[7]"));
    EXPECT_TRUE(key_or_null(record, "z").is_null());
    EXPECT_TRUE(key_or_null(parse_json("[1]"), "a").is_null());
    EXPECT_EQ(element_or_null(key_or_null(record, "a"), 0), 7);
    EXPECT_TRUE(element_or_null(key_or_null(record, "a"), 1).is_null());
    EXPECT_TRUE(element_or_null(record, 0).is_null());
}

TEST(JsonRules, AnEntryHasAnIdOnlyAsTheEqualText) {
    struct Case {
        const char* entry;
        bool has_id;
    };
    const Case cases[] = {
        {R"({"id":"ab"})", true},    {R"({"name":"x","id":"ab"})", true},
        {R"({"id":"abc"})", false},  {R"({"id":"AB"})", false},
        {R"({"id":["ab"]})", false}, {R"({"ID":"ab"})", false},
        {R"({"id":7})", false},      {R"(["ab"])", false},
        {R"("ab")", false},
    };
    for (const auto& [entry, has_id] : cases) EXPECT_EQ(entry_has_id(parse_json(entry), "ab"), has_id) << entry;
}

TEST(JsonRules, CompactTextKeepsUtf8AndOrder) {
    EXPECT_EQ(compact(parse_json(" { \"z\" : [ 1 , \"\\u00e9\" ] , \"a\" : null } ")),
              "{\"z\":[1,\"\xc3\xa9\"],\"a\":null}");
}

TEST(JsonRules, MalformedTextFails) {
    for (const char* text : {"", "{", "[1] x", "\"\xff\"", "{'a':1}"}) EXPECT_ANY_THROW((void)parse_json(text)) << text;
}

TEST(JsonRules, ARecordToSetKeysInIsAnObject) {
    EXPECT_EQ(compact(parse_object(R"( {"a":1} )")), R"({"a":1})");
    for (const char* text : {"null", "[]", "1", "\"{}\""}) EXPECT_ANY_THROW((void)parse_object(text)) << text;
}

std::string nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonRules, NestingIsTakenUpToTheLimitOnly) {
    EXPECT_EQ(compact(parse_json(nested(deepest_json_nesting))), nested(deepest_json_nesting));
    EXPECT_ANY_THROW((void)parse_json(nested(deepest_json_nesting + 1)));
    EXPECT_ANY_THROW((void)parse_json(R"({"a":)" + nested(200000) + "}"));
    // Brackets inside strings, escaped quotes included, are no nesting.
    const std::string in_text = "[\"\\\"" + nested(300) + "\"]";
    EXPECT_EQ(parse_json(in_text)[0], "\"" + nested(300));
}

TEST(JsonRules, KindWordsNameWhatWasFound) {
    EXPECT_EQ(kind_word(parse_json("null")), "null");
    EXPECT_EQ(kind_word(parse_json("false")), "boolean `false`");
    EXPECT_EQ(kind_word(parse_json("18446744073709551615")), "integer `18446744073709551615`");
    EXPECT_EQ(kind_word(parse_json("1e-7")), "floating point `0.0000001`");
    EXPECT_EQ(kind_word(parse_json("-2.5e3")), "floating point `-2500.0`");
    EXPECT_EQ(kind_word(parse_json("[]")), "sequence");
    EXPECT_EQ(kind_word(parse_json("{}")), "map");
}

}  // namespace
}  // namespace tq

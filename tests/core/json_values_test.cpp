/*
 * Checks the ordered JSON helpers on values read from text. Removing a key fills its gap with the
 * last key instead of shifting the others, and setting a key that exists keeps its place. It also
 * covers the strict truth and integer tests, lookups that give null for anything absent, the exact
 * id match of an entry, and the words that name a value's kind.
 */
#include "core/json_text.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

// Removing "b" from a,b,c,d moves "d", the last key, into b's slot and gives a,d,c. Removing the
// last key or a missing one such as "z" leaves the rest in order.
TEST(JsonValues, SettingKeepsPlaceAndRemovingMovesTheLastKeyIntoTheGap) {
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
        Json object = read_json_text(before);
        ordered_remove(object, key);
        EXPECT_EQ(compact(object), after) << before << " without " << key;
    }
    // Setting "a" overwrites it in first place, while the new key "c" goes after "b".
    Json object = read_json_text(R"({"a":1,"b":2})");
    ordered_set(object, "a", "x");
    ordered_set(object, "c", true);
    EXPECT_EQ(compact(object), R"({"a":"x","b":2,"c":true})");
}

TEST(JsonValues, OnlyTheBooleanTrueIsTrueAndOnlyPlainIntegersAreIntegers) {
    struct Case {
        const char* text;
        bool is_true;
        bool is_integer;
    };
    // Only the JSON literal true counts as true. Only numbers written without a fraction or
    // exponent count as integers, so 1.0 and 1e2 do not, and neither does any quoted text.
    const Case cases[] = {
        {"true", true, false}, {"false", false, false},  {R"("true")", false, false},
        {"1", false, true},    {"-7", false, true},      {"1.0", false, false},
        {"1e2", false, false}, {R"("1")", false, false}, {"null", false, false},
    };
    for (const auto& [text, expect_true, expect_integer] : cases) {
        const Json value = read_json_text(text);
        EXPECT_EQ(is_true(value), expect_true) << text;
        EXPECT_EQ(is_integer(value), expect_integer) << text;
    }
}

TEST(JsonValues, LooseLookUpsGiveNullForWhatIsNotThere) {
    const Json record = read_json_text(R"({"a":[7],"b":null})");
    EXPECT_EQ(key_or_null(record, "a"), read_json_text("[7]"));
    // key_or_null gives null both for an absent key and for a value that is not an object.
    // element_or_null does the same for an index past the end or a value that is not an array.
    EXPECT_TRUE(key_or_null(record, "z").is_null());
    EXPECT_TRUE(key_or_null(read_json_text("[1]"), "a").is_null());
    EXPECT_EQ(element_or_null(key_or_null(record, "a"), 0), 7);
    EXPECT_TRUE(element_or_null(key_or_null(record, "a"), 1).is_null());
    EXPECT_TRUE(element_or_null(record, 0).is_null());
}

TEST(JsonValues, AnEntryHasAnIdOnlyAsTheEqualText) {
    struct Case {
        const char* entry;
        bool has_id;
    };
    // The id must be a string equal to the given text in full and in case. A longer string, other
    // case, a list holding it, a differently spelled key, a number or a value that is not an
    // object all count as no id.
    const Case cases[] = {
        {R"({"id":"ab"})", true},    {R"({"name":"x","id":"ab"})", true},
        {R"({"id":"abc"})", false},  {R"({"id":"AB"})", false},
        {R"({"id":["ab"]})", false}, {R"({"ID":"ab"})", false},
        {R"({"id":7})", false},      {R"(["ab"])", false},
        {R"("ab")", false},
    };
    for (const auto& [entry, has_id] : cases) EXPECT_EQ(entry_has_id(read_json_text(entry), "ab"), has_id) << entry;
}

TEST(JsonValues, KindWordsNameWhatWasFound) {
    EXPECT_EQ(kind_word(read_json_text("null")), "null");
    EXPECT_EQ(kind_word(read_json_text("false")), "boolean `false`");
    // The largest unsigned 64-bit value stays whole as an integer. Floating values are written in
    // plain decimal, never in exponent form, with at least one digit after the point.
    EXPECT_EQ(kind_word(read_json_text("18446744073709551615")), "integer `18446744073709551615`");
    EXPECT_EQ(kind_word(read_json_text("1e-7")), "floating point `0.0000001`");
    EXPECT_EQ(kind_word(read_json_text("-2.5e3")), "floating point `-2500.0`");
    EXPECT_EQ(kind_word(read_json_text("[]")), "sequence");
    EXPECT_EQ(kind_word(read_json_text("{}")), "map");
}

}  // namespace
}  // namespace tq

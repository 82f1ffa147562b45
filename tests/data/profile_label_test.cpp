/*
 * Checks how profile_label picks the name and picture for one id out of an already parsed profile
 * list.
 */
#include "data/account_records.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(ProfileLabel, LastMatchingEntryWinsAndNonTextIsEmpty) {
    // Each case pairs a list text with the name and image expected for id me.
    const struct {
        const char* list;
        const char* name;
        const char* image;
    } cases[] = {
        {R"({"accounts":[]})", "", ""},
        {R"({})", "", ""},
        {R"({"accounts":{"id":"me"}})", "", ""},
        {R"([{"name":"A","image":"i","id":"me"}])", "", ""},
        {R"({"accounts":[{"name":"A","image":"i","id":"other"}]})", "", ""},
        {R"({"accounts":[{"name":"A","image":"i","id":"me"}]})", "A", "i"},
        {R"({"accounts":[{"name":"A","image":"i","id":"me"},{"name":"B","image":"j","id":"me"}]})", "B", "j"},
        {R"({"accounts":[{"name":"A","image":"i","id":"me"},{"name":5,"image":"j","id":"me"}]})", "", "j"},
        {R"({"accounts":[{"name":"A","image":"i","id":"me"},{"name":"B","id":"me"}]})", "B", ""},
        {R"({"accounts":[{"name":"A","image":"i","id":"me"},{"name":"B","image":"j","id":5}]})", "A", "i"},
        {R"({"accounts":[{"name":"A","image":"i","id":"me"},"me",null,[]]})", "A", "i"},
        {R"({"accounts":[{"name":"A","image":"i","id":"ME"}]})", "", ""},
    };
    // A list that is no object holding an accounts array gives empty texts. Entries that are no
    // objects, or whose id is no text, are skipped, and the id must match exactly, case included.
    // The last matching entry supplies both fields whole, so a non-text or missing field there
    // stays empty rather than falling back to an earlier match.
    for (const auto& [list, name, image] : cases) {
        const ProfileLabel label = profile_label(read_json_text(list), "me");
        EXPECT_EQ(label.name, name) << list;
        EXPECT_EQ(label.image, image) << list;
    }
}

}  // namespace
}  // namespace tq

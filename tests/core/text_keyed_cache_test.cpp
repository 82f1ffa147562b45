/*
 * Checks that TextKeyedCache rebuilds a value only when the text asked for differs from the last
 * one. A fixture helper counts builds, and its builder throws on "refused". A failed build keeps
 * the earlier value cached, and asking for another value type with the same text builds afresh.
 */
#include "core/text_keyed_cache.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tq {
namespace {

// A value that remembers the text it was built from.
struct Built {
    std::string text;
};

class TextKeyedCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<const Built> value_of(const std::string& text) {
        // Each call of the builder raises builds, so a test can tell a cache hit from a rebuild.
        return cache.value_of<Built>(text, [this](const std::string& from) {
            ++builds;
            if (from == "refused") throw std::runtime_error("cannot build");
            return Built{from};
        });
    }

    TextKeyedCache cache;
    int builds = 0;
};

TEST_F(TextKeyedCacheTest, KeepsTheValueOnlyWhileTheTextIsTheSame) {
    const auto first = value_of("one");
    EXPECT_EQ(value_of("one"), first);
    EXPECT_EQ(builds, 1);
    const auto changed = value_of("two");
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->text, "two");
    EXPECT_EQ(first->text, "one");
    // Returning to "one" after "two" builds a third time, because only the last text is kept.
    EXPECT_EQ(value_of("one")->text, "one");
    EXPECT_EQ(builds, 3);
}

TEST_F(TextKeyedCacheTest, AFailedBuildKeepsTheLastValue) {
    const auto first = value_of("one");
    EXPECT_THROW((void)value_of("refused"), std::runtime_error);
    EXPECT_EQ(value_of("one"), first);
    EXPECT_EQ(builds, 2);
}

TEST_F(TextKeyedCacheTest, AValueOfAnotherKindIsBuiltNotReused) {
    (void)value_of("one");
    const auto other = cache.value_of<std::string>("one", [](const std::string& from) { return from + " again"; });
    EXPECT_EQ(*other, "one again");
}

}  // namespace
}  // namespace tq

/*
 * Checks how the login reader turns a profile's mask fields and salt into inputs. read_mask must
 * give the same decimal text whether the mask is a JSON string or a JSON number, and must throw
 * CommandFailure for anything else. salt_input returns the compact JSON text of the "sa" value,
 * quotes included.
 */
#include "core/failure.hpp"
#include "login/login_keys.hpp"
#include "login_samples.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

struct MaskCase {
    std::string profile;
    std::string value;
};

// Names each parameterised case by its profile text in gtest output instead of a byte dump.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.profile; }

class ReadableMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ReadableMask, ReadsAsDecimal) {
    EXPECT_EQ(read_mask(read_json_text(GetParam().profile), "mask_one").decimal(), GetParam().value);
}

// A string and a number give the same text, and an underscore between digits is dropped, so "1_2"
// reads as 12.
INSTANTIATE_TEST_SUITE_P(Masks, ReadableMask,
                         ::testing::Values(MaskCase{R"({"mask_one":"123"})", "123"},
                                           MaskCase{R"({"mask_one":123})", "123"}, MaskCase{R"({"mask_one":"0"})", "0"},
                                           MaskCase{R"({"mask_one":0})", "0"}, MaskCase{R"({"mask_one":-5})", "-5"},
                                           MaskCase{R"({"mask_one":"1_2"})", "12"},
                                           MaskCase{R"({"mask_one":18446744073709551615})", "18446744073709551615"}));

class UnreadableMask : public ::testing::TestWithParam<std::string> {};

TEST_P(UnreadableMask, Fails) { EXPECT_THROW((void)read_mask(read_json_text(GetParam()), "mask_one"), CommandFailure); }

// The failing inputs are a missing key, null, empty text, a stray letter, a fraction, a boolean, a
// list, a string holding quotes, and a root that is a list rather than an object.
INSTANTIATE_TEST_SUITE_P(Masks, UnreadableMask,
                         ::testing::Values(R"({})", R"({"mask_one":null})", R"({"mask_one":""})",
                                           R"({"mask_one":"12a"})", R"({"mask_one":1.5})", R"({"mask_one":true})",
                                           R"({"mask_one":[1]})", R"({"mask_one":"\"1\""})", R"([1])"));

TEST(SaltInput, KeepsTheJsonQuotes) {
    const std::string salt = salt_input(testing::sample_profile());
    // The sample salt is 16 copies of a 16-character run, which makes 256 characters, plus the two
    // quote marks: 258.
    EXPECT_EQ(salt.size(), 258u);
    EXPECT_EQ(salt.front(), '"');
    EXPECT_EQ(salt.back(), '"');
    EXPECT_EQ(salt.substr(1, 16), "0123456789abcdef");
}

TEST(SaltInput, IsTheCompactTextOfAnyValue) {
    EXPECT_EQ(salt_input(read_json_text(R"({"sa":12345678})")), "12345678");
    EXPECT_EQ(salt_input(read_json_text(R"({"sa":[1, 2]})")), "[1,2]");
    // With no "sa" key the salt text is "null" rather than a failure.
    EXPECT_EQ(salt_input(read_json_text(R"({})")), "null");
}

}  // namespace
}  // namespace tq

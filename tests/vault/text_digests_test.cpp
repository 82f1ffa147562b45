/*
 * Checks the text digest helpers: SHA-512 of "abc" against a known digest, then, for each
 * parameter, that the SHA-256 and SHA-512 text digests equal the plain digests of the compact
 * one-element JSON list holding that text.
 */
#include "core/json_text.hpp"
#include "vault/digests.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

TEST(Sha512TextHex, MatchesKnownDigest) {
    // FIPS 180-2 appendix C.1.
    EXPECT_EQ(sha512_text_hex("abc"),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

class TextHexLikeList : public ::testing::TestWithParam<std::string> {};

TEST_P(TextHexLikeList, EqualsDigestOfOneElementList) {
    // The parameters include an empty text, quotes, a backslash, an embedded NUL (length 10 given
    // explicitly so it is kept), control characters, non-ASCII and a long run, so JSON escaping
    // counts in every comparison.
    const std::string list = compact(Json::array({GetParam()}));
    EXPECT_EQ(sha256_text_hex(GetParam()), sha256_hex(list));
    EXPECT_EQ(sha512_text_hex(GetParam()), sha512_hex(list));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextHexLikeList,
                         ::testing::Values("", "7", "quote \" and backslash \\", std::string("nul\0inside", 10),
                                           "line\nbreak\ttab", "\u00e9\U0001F600", std::string(3333, 'Q')));

}  // namespace
}  // namespace tq

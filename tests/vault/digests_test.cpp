/*
 * Checks the digest helpers that take JSON list text, along with the hex helpers, random_hex and
 * the unsigned decimal parser. The cases show that sha256_hex and sha512_hex digest the elements
 * of a list joined together, not the JSON text itself. Only sha512_hex also takes inner lists.
 * Malformed or wrongly typed input throws CommandFailure. A recording random source shows that
 * random_hex draws the same fixed-size buffer every time.
 */
#include "vault/digests.hpp"

#include "core/decimal_text.hpp"
#include "core/failure.hpp"
#include "core/hex_text.hpp"
#include "platform/random_source.hpp"
#include "support/test_services.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tq {
namespace {

struct DigestCase {
    const char* input;
    const char* digest;
};

// FIPS 180-4 examples (NIST CSRC "Examples with intermediate values") and the
// well-known digests of the empty message.
TEST(Digests, Sha256KnownAnswers) {
    // Each case digests its strings joined: ["a","","bc"] and ["ab","c"] both feed "abc", while []
    // and [""] both feed nothing; the last case also shows that whitespace around the list is
    // accepted.
    const DigestCase cases[] = {
        {R"(["abc"])", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {R"([])", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {R"([""])", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {R"(["a","","bc"])", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {" [\"ab\",\"c\"]\n", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& [input, digest] : cases) EXPECT_EQ(sha256_hex(input), digest) << input;
}

// The AES key of a key material is the leading hex characters of its
// digest, as their ASCII bytes, whatever room they are written into.
TEST(Digests, Sha256HexPrefixIsTheDigestTextsStart) {
    for (const std::size_t length : {std::size_t{0}, std::size_t{12}, std::size_t{32}, std::size_t{64}}) {
        std::vector<unsigned char> prefix(length);
        // sha256_hex_prefix fills exactly the buffer it is given, so the four lengths cover none,
        // part, half and all of the 64-character digest text.
        sha256_hex_prefix("abc", prefix);
        EXPECT_EQ(std::string(prefix.begin(), prefix.end()), sha256_text_hex("abc").substr(0, length));
    }
    // 65 bytes is one more than the 64 hex characters of a SHA-256 digest, so the buffer is
    // refused.
    std::vector<unsigned char> too_long(65);
    EXPECT_THROW(sha256_hex_prefix("abc", too_long), CommandFailure);
}

TEST(Digests, Sha512OfByteListsIsTheDigestOfTheirListText) {
    const std::vector<unsigned char> first = {12, 250, 7, 0};
    const std::vector<unsigned char> second = {255, 1};
    const std::span<const unsigned char> lists[] = {first, second};
    EXPECT_EQ(sha512_byte_lists_hex(lists), sha512_hex("[[12,250,7,0],[255,1]]"));
    EXPECT_EQ(sha512_byte_lists_hex({}), sha512_hex("[]"));
}

TEST(Digests, Sha512KnownAnswers) {
    const char* abc =
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
        "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
    const char* empty =
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
        "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e";
    const char* quoted_a =
        "72dd48c5f3cef36c66f5633955719b5cdb5f679539ec39b08790978c3b935fb3"
        "a143e23fe58c8fea2c62346a65990cab78593b4a53b0d16da23d3263bf8e6f41";
    const char* one_null =
        "50f8921dd28887faddc5eb0a9d58456b792fcc12b021010ab8d1d8a06a64cdc7"
        "7df11e4617fc267408359e9bfedff372c70cdad5fd535e89260dd61e6c33db11";
    const DigestCase cases[] = {
        {R"(["abc"])", abc},
        {R"(["a","bc"])", abc},
        {R"([])", empty},
        {R"([[]])", empty},
        // An inner list feeds each element's compact JSON text: ["a"] feeds
        // the three bytes "a" with its quotes, [1,null] feeds "1null".
        // Digests computed independently with Python's hashlib.
        {R"([["a"]])", quoted_a},
        {R"(["\"a\""])", quoted_a},
        {R"([[1,null]])", one_null},
        {R"(["1null"])", one_null},
    };
    for (const auto& [input, digest] : cases) EXPECT_EQ(sha512_hex(input), digest) << input;
}

TEST(Digests, RefuseInputsOfTheWrongKind) {
    // Both digests refuse empty or non-list text, lists holding numbers, null, objects or
    // booleans, and text trailing after the list.
    const char* both_refuse[] = {"", "abc", "{}", "\"abc\"", "[1]", "[null]", "[{}]", "[true]", "[\"a\"] x"};
    for (const char* input : both_refuse) {
        EXPECT_THROW((void)sha256_hex(input), CommandFailure) << input;
        EXPECT_THROW((void)sha512_hex(input), CommandFailure) << input;
    }
    // An inner list, which sha512_hex accepts, is refused by sha256_hex.
    EXPECT_THROW((void)sha256_hex(R"([["a"]])"), CommandFailure);
}

TEST(HexText, WritesTwoLowercaseDigitsPerByte) {
    const std::vector<unsigned char> bytes = {0, 15, 16, 255, 10};
    // Bytes 0, 15, 16, 255 and 10 give 00, 0f, 10, ff and 0a, each padded to two digits.
    EXPECT_EQ(hex_lower(bytes), "000f10ff0a");
    EXPECT_EQ(hex_lower(std::span<const unsigned char>()), "");
}

TEST(HexText, ReadsEitherCaseAndRefusesTheRest) {
    EXPECT_EQ(bytes_from_hex("00fF10aB"), (std::vector<unsigned char>{0, 255, 16, 171}));
    EXPECT_TRUE(bytes_from_hex("").empty());
    for (const char* bad : {"0", "abc", "0g", "+1", " 0", "0x"}) {
        EXPECT_THROW((void)bytes_from_hex(bad), CommandFailure) << bad;
    }
}

// Records the size of every draw it serves.
class RecordingRandomSource final : public RandomSource {
public:
    // The requested size is recorded before the span is passed on, so draws holds one entry per
    // fill call.
    void fill(std::span<std::byte> bytes) override {
        draws.push_back(bytes.size());
        inner.fill(bytes);
    }
    std::vector<std::size_t> draws;
    testing::CountingRandomSource inner;
};

TEST(RandomHex, DrawsTheWholeBufferWhateverTheCount) {
    RecordingRandomSource source;
    for (const std::uint32_t n : {0u, 1u, 128u, 2048u}) {
        const std::string text = random_hex(source, n);
        EXPECT_EQ(text.size(), n);
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    EXPECT_THROW((void)random_hex(source, 2049), CommandFailure);
    // Five draws means the four counts that succeeded and the refused 2049 each drew
    // random_draw_bytes, so the draw size never depends on the count and the refusal comes after
    // the draw.
    EXPECT_EQ(source.draws, std::vector<std::size_t>(5, random_draw_bytes));
}

TEST(RandomHex, TwoDrawsDiffer) {
    testing::CountingRandomSource source;
    // The source's state carries on between calls, so two back-to-back draws from one source
    // differ.
    EXPECT_NE(random_hex(source, 2048), random_hex(source, 2048));
}

TEST(UnsignedDecimal, TakesOnlyAnOptionalPlusAndDigits) {
    EXPECT_EQ(parse_unsigned_decimal<std::uint32_t>("0"), 0u);
    EXPECT_EQ(parse_unsigned_decimal<std::uint32_t>("+16"), 16u);
    EXPECT_EQ(parse_unsigned_decimal<std::uint32_t>("0016"), 16u);
    EXPECT_EQ(parse_unsigned_decimal<std::uint32_t>("4294967295"), 4294967295u);
    // 4294967296 is one past the largest 32-bit value, so overflow is refused; minus signs,
    // spaces, hex and exponents are refused too, and "-0" shows that a sign is refused even when
    // the value would be zero.
    for (const char* bad : {"", "+", "++1", "-1", "-0", " 16", "16 ", "1 6", "0x10", "1e3", "16a", "4294967296"}) {
        EXPECT_THROW((void)parse_unsigned_decimal<std::uint32_t>(bad), CommandFailure) << '"' << bad << '"';
    }
}

}  // namespace
}  // namespace tq

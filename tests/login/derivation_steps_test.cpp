/*
 * Tests each step of the login derivation on its own with small hand-computed inputs. The steps
 * are a XOR of five list entries chosen by quarter positions, eight bytes picked from an Argon2id
 * tag, indices scaled by those bytes, a seed and a length for a SHA-512 chain over hex text, a XOR
 * chosen by digest digits, digests of a tag's decimal byte texts, and an escaped key text.
 */
#include "login/derivation_steps.hpp"

#include "core/failure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq {
namespace {

using Bytes = std::vector<unsigned char>;

// Entries 1, 2, 4, 8, ...: a XOR of distinct entries shows which were taken.
std::vector<BigInteger> powers_of_two(std::size_t count) {
    // 1ul << i limits the list to the bit width of unsigned long.
    std::vector<BigInteger> list;
    for (std::size_t i = 0; i < count; ++i) list.emplace_back(1ul << i);
    return list;
}

// Byte i holds i·step mod 256, so step 1 makes each byte equal its index and step 0 gives all
// zeros.
Argon2idTag counting_tag(unsigned step) {
    Argon2idTag tag{};
    for (unsigned i = 0; i < tag.size(); ++i) tag[i] = static_cast<unsigned char>(i * step);
    return tag;
}

// Counts 0 to 3 throw, so at least four entries are needed.
TEST(FiveEntryXor, ThreeOrFewerEntriesFail) {
    for (std::size_t n = 0; n <= 3; ++n) EXPECT_THROW((void)five_entry_xor(powers_of_two(n)), CommandFailure) << n;
}

// For N = 4 that is 1^2^4^8^8 = 7, the repeated 8 cancelling out.
TEST(FiveEntryXor, TakesQuarterPositions) {
    // N = 4: positions 0, 1, 2, 3, 3; the last entry cancels itself.
    EXPECT_EQ(five_entry_xor(powers_of_two(4)), BigInteger(0b0111));
    // N = 5: positions 0, 1, 3, 4, 4.
    EXPECT_EQ(five_entry_xor(powers_of_two(5)), BigInteger(0b01011));
    // N = 8: positions 0, 2, 4, 6, 7.
    EXPECT_EQ(five_entry_xor(powers_of_two(8)), BigInteger(0b11010101));
}

// Bytes 2, 6, ... 30 are taken. A zero tag gives eight 1s, so a zero byte becomes 1. The falling
// tag gives 253 down to 225, returned in ascending order.
TEST(EightTagBytes, TakesEveryFourthFromTwoAscending) {
    EXPECT_EQ(eight_tag_bytes(counting_tag(1)), (Bytes{2, 6, 10, 14, 18, 22, 26, 30}));
    EXPECT_EQ(eight_tag_bytes(counting_tag(0)), Bytes(8, 1));
    Argon2idTag falling{};
    for (unsigned i = 0; i < falling.size(); ++i) falling[i] = static_cast<unsigned char>(255 - i);
    EXPECT_EQ(eight_tag_bytes(falling), (Bytes{225, 229, 233, 237, 241, 245, 249, 253}));
}

// Index k works out as (m·t[k]) mod 65536 divided by t[7−k], rounded down, where m is the second
// argument plus one: 65·2/7 = 18.
TEST(SpreadIndices, DivideByMirroredByte) {
    const Bytes t{1, 2, 3, 4, 5, 6, 7, 8};
    // m = 65: 65/8, 130/7, 195/6, 260/5.
    EXPECT_EQ(spread_indices(t, 64), (std::array<std::uint32_t, 4>{8, 18, 32, 52}));
}

// The wrap happens before the division: 14464/250 = 57 and 14464/200 = 72.
TEST(SpreadIndices, ProductWrapsAtSixteenBits) {
    const Bytes t{200, 200, 200, 200, 200, 200, 200, 250};
    // m = 400: 80000 mod 65536 = 14464, divided by 250 and then by 200.
    EXPECT_EQ(spread_indices(t, 399), (std::array<std::uint32_t, 4>{57, 72, 72, 72}));
}

// Byte j of counting_tag(8) is 8·j, so j = 23 gives "184". With a zero tag the text is "0", with
// no padding.
TEST(ChainSeed, IsDecimalOfTagByteAtScaledIndex) {
    const Argon2idTag tag = counting_tag(8);
    EXPECT_EQ(chain_seed(Bytes{1, 3, 4, 9}, tag), "184");  // j = 3 * 31 / 4 = 23
    EXPECT_EQ(chain_seed(Bytes{1, 7, 7, 9}, tag), "248");  // j = 31
    EXPECT_EQ(chain_seed(Bytes{1, 1, 255, 255}, counting_tag(0)), "0");
}

// The length is divided by the last byte over the first, rounded down: 255/1 = 255, 199/100 = 1,
// 3/3 = 1 and 9/2 = 4, so 625/4 = 156.
TEST(ChainLength, DividesPieceLengthByByteRatio) {
    EXPECT_EQ(chain_length(2500, Bytes{1, 2, 3, 255}), 2500u / 255u);
    EXPECT_EQ(chain_length(2500, Bytes{100, 120, 150, 199}), 2500u);
    EXPECT_EQ(chain_length(10000, Bytes{3, 3, 3, 3}), 10000u);
    EXPECT_EQ(chain_length(625, Bytes{2, 9, 9, 9}), 156u);
}

TEST(DigestChain, DigestsTheHexTextAgain) {
    // hashlib.sha512(b"7").hexdigest(), then applied to its own hex text twice.
    EXPECT_EQ(digest_chain("7", 0),
              "f05210c5b4263f0ec4c3995bdab458d81d3953f354a9109520f159db1e8800bc"
              "d45b97c56dce90a1fc27ab03e0b8a9af8673747023c406299374116d6f966981");
    EXPECT_EQ(digest_chain("7", 2),
              "ff430d5f84020933905af8bef74267613e421551b79e98a74ca94b5a1e74b4a4"
              "2fa64baf139cc56e7c56b9359470c46d2701644a06edc05bb623f9650bb69eea");
}

// The digit at position 0 picks entry 3, which is 8, and the 63 other even positions pick entry 0
// an odd number of times, which is 1, so the result is 8^1 = 9. Sixty-four 'f's pick entry 15 an
// even number of times and cancel to zero.
TEST(PickedXor, UsesEvenHexDigits) {
    std::string digest(128, '0');
    digest[0] = '3';
    digest[1] = 'f';  // odd positions are not read
    EXPECT_EQ(picked_xor(digest, powers_of_two(4)), BigInteger(0b1001));
    EXPECT_EQ(picked_xor(std::string(128, 'f'), powers_of_two(16)), BigInteger());
}

// Digit 4 is out of range for four entries and throws, but it is valid for five.
TEST(PickedXor, DigitNotBelowListLengthFails) {
    std::string digest(128, '0');
    digest[126] = '4';
    EXPECT_THROW((void)picked_xor(digest, powers_of_two(4)), CommandFailure);
    EXPECT_NO_THROW((void)picked_xor(digest, powers_of_two(5)));
}

TEST(TagDigests, HashDecimalByteTextsWithoutSeparators) {
    // hashlib.sha512("".join(str(i) for i in range(32)).encode()).hexdigest()
    EXPECT_EQ(second_salt(counting_tag(1)),
              "fa9069395466099dcb865b6aff9f048caf249434beb559bf01f69f4d84eab10a"
              "97ed76855327b9ecf24c1f9d2846f7bc182f5d0606e4a80a4accce2dd2fab69d");
    // The same text followed by "0" 32 times: the second tag all zeros.
    EXPECT_EQ(vault_key_of(counting_tag(1), counting_tag(0)),
              "a30930d31316e4781fce71bd20e20cc557c5b41948665e7e006e45e02ff5c237"
              "5efcb2dcd6c7fcec1bfd2b8442d1dba3fcc7d85b3cbc813f73ccdfbfc6a0697a");
}

TEST(EscapedKey, HoldsSixteenUnits) {
    Argon2idTag tag{};
    tag[0] = 0xD8;
    tag[1] = 0x3D;
    tag[3] = 0x41;
    EXPECT_EQ(escaped_key(tag), "\\uD83DA" + std::string(14, '\0'));
}

}  // namespace
}  // namespace tq

/*
 * Tests how login material is built from entries. Each entry is cut into pieces of piece_length
 * characters, and each piece becomes the SHA-512 of its UTF-8 bytes read as a number. All pieces
 * are kept in ascending order in full_chunk, and hash_one_origin is their XOR. piece_length is
 * 10000 divided by the entry count, so adding an entry changes every cut.
 */
#include "login/login_material.hpp"

#include "core/failure.hpp"
#include "login_samples.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tq {
namespace {

using testing::sample_picture;

TEST(PieceNumber, IsSha512OfUtf8ReadAsNumber) {
    // SHA-512("abc"), FIPS 180-2 appendix C.1.
    EXPECT_EQ(piece_number("abc"),
              BigInteger::from_hex("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                                   "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"));
    // hashlib.sha512("é😀".encode()).hexdigest()
    EXPECT_EQ(piece_number("\u00e9\U0001F600"),
              BigInteger::from_hex("905df5023edc4edc358c113332a55dca6709162a84b6f43b05023118d34393a6"
                                   "ae82e03821d6cdbee1e11e1d1d7625aad31e7717590b43e4166a2272bfaeb22f"));
}

TEST(LoginMaterial, PieceLengthIsTenThousandDivEntries) {
    // This is integer division: 10000/3 is 3333, with the remainder dropped.
    EXPECT_EQ(build_login_material({"a"}).piece_length, 10000u);
    EXPECT_EQ(build_login_material({"a", "b"}).piece_length, 5000u);
    EXPECT_EQ(build_login_material({"a", "b", "c"}).piece_length, 3333u);
    // 10000 entries is the most allowed and gives a piece length of 1.
    EXPECT_EQ(build_login_material(std::vector<std::string>(10000, "a")).piece_length, 1u);
}

TEST(LoginMaterial, NoEntryOrMoreThanTenThousandFails) {
    // With no entry there is nothing to divide by, and past 10000 entries the integer quotient
    // would be 0; both are refused with CommandFailure.
    EXPECT_THROW((void)build_login_material({}), CommandFailure);
    EXPECT_THROW((void)build_login_material(std::vector<std::string>(10001, "a")), CommandFailure);
}

// Values printed by tests/login/login_material_vectors.py, which cuts the
// entries with Python's own string slicing and digests them with hashlib.
TEST(LoginMaterial, HoldsEveryPieceAscendingAndTheirXor) {
    std::string mixed;
    // 1134 repetitions of three characters make 3402 characters but 1134*(1+2+4) = 7938 bytes.
    for (int i = 0; i < 1134; ++i) mixed += "x\u00e9\U0001F600";
    // Pieces: 3333 + 3333 + 334 characters, 3333 + 69 characters (cut by
    // characters, not bytes), and none for the empty entry.
    const LoginMaterial material = build_login_material({sample_picture(7000, 1), mixed, ""});
    // There are five pieces in all, three from the 7000-character picture and two from the mixed
    // entry, sorted by value rather than by entry.
    const std::vector<BigInteger> ascending{
        BigInteger::from_hex("679744473cbc567d63d2eb28c4e86849ba2be7ba977f911405472306bf34192c"
                             "484cd87f56583a48ade6739c40da496ea9e3a94491bbe32f759822cc91589306"),
        BigInteger::from_hex("d2b9f175eb416dd80f5ad31e66cdeb3442cfe20d63e2b1f9160301c87950868c"
                             "ff03ed2c1f8f65c4a3669b7dd2cd0ce994f88a72d7a943f3e3728c755b9db99d"),
        BigInteger::from_hex("dee5a612b500322abd9dcce775559b16fa523943f93fe6cff0f0f97371c665f3"
                             "433d5dd907a015ffd54e4be6eec3e0972dc068e721f80981e5166a1846cc3408"),
        BigInteger::from_hex("df1a1a8d46c84ee4fb4a0b21ccd37171bcc38a49172f1331221f8c9a6c4a8754"
                             "e93cf06ffe4893b629903b44212019f92bad41d488c21ed3593bacf533d519c2"),
        BigInteger::from_hex("ef256b143dce6375b08b65135923d195ea9cc2b0945f32ab3e02f008d1d99719"
                             "075789b78b10c3eff6d4d00c89294f33e1f52a52edf6efa41abacabb78a7ec1b"),
    };
    EXPECT_EQ(material.piece_length, 3333u);
    EXPECT_EQ(material.full_chunk, ascending);
    EXPECT_EQ(material.hash_one_origin,
              BigInteger::from_hex("5bf462b919fb241e9ad49ae34280b88f54e9740d8ed2e7b8ffa9a72f0a31ea1e"
                                   "1a1911523b2f1a2a048a484fd4ddf3dada83205702de582a307da2efc77beb4a"));
}

TEST(LoginMaterial, DoesNotDependOnEntryOrder) {
    const std::string a = sample_picture(9000, 1), b = sample_picture(4000, 2), c = sample_picture(100, 3);
    const LoginMaterial first = build_login_material({a, b, c});
    const LoginMaterial second = build_login_material({c, a, b});
    EXPECT_EQ(first.full_chunk, second.full_chunk);
    EXPECT_EQ(first.hash_one_origin, second.hash_one_origin);
}

TEST(LoginMaterial, EqualEntriesCancelInXorButBothStayListed) {
    const std::string picture = sample_picture(12000, 4);
    const LoginMaterial twice = build_login_material({picture, picture});
    // Each piece appears twice, so every bit cancels and the XOR is zero.
    EXPECT_EQ(twice.hash_one_origin, BigInteger());
    // 12000 characters at length 5000 are cut into 5000, 5000 and 2000, which gives three pieces
    // per copy and six in all.
    ASSERT_EQ(twice.full_chunk.size(), 6u);
    // Ascending order puts each duplicate pair side by side.
    for (std::size_t i = 0; i < twice.full_chunk.size(); i += 2)
        EXPECT_EQ(twice.full_chunk[i], twice.full_chunk[i + 1]);
}

TEST(LoginMaterial, DriveKeyAsOneMoreEntryChangesPieceLength) {
    const std::vector<std::string> pictures{sample_picture(8000, 5), sample_picture(8000, 6)};
    std::vector<std::string> with_key = pictures;
    with_key.push_back(sample_picture(64, 7));
    const LoginMaterial without = build_login_material(pictures);
    const LoginMaterial with = build_login_material(with_key);
    // Two entries give a length of 5000 and three give 3333.
    EXPECT_EQ(without.piece_length, 5000u);
    EXPECT_EQ(with.piece_length, 3333u);
    EXPECT_EQ(without.full_chunk.size(), 4u);
    // Each 8000-character picture is cut at 3333 into three pieces, and the 64-character entry
    // adds one: 7.
    EXPECT_EQ(with.full_chunk.size(), 7u);
    for (const BigInteger& number : without.full_chunk) {
        // Because the cuts fall at different lengths, no piece of the two-entry material recurs in
        // the three-entry one.
        EXPECT_EQ(std::count(with.full_chunk.begin(), with.full_chunk.end(), number), 0);
    }
}

TEST(LoginMaterial, EmptyEntriesGiveNoPiece) {
    const LoginMaterial material = build_login_material({"", ""});
    EXPECT_TRUE(material.full_chunk.empty());
    // The XOR of no pieces is the default, zero-valued BigInteger.
    EXPECT_EQ(material.hash_one_origin, BigInteger());
}

}  // namespace
}  // namespace tq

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
    EXPECT_EQ(build_login_material({"a"}).piece_length, 10000u);
    EXPECT_EQ(build_login_material({"a", "b"}).piece_length, 5000u);
    EXPECT_EQ(build_login_material({"a", "b", "c"}).piece_length, 3333u);
    EXPECT_EQ(build_login_material(std::vector<std::string>(10000, "a")).piece_length, 1u);
}

TEST(LoginMaterial, NoEntryOrMoreThanTenThousandFails) {
    EXPECT_THROW((void)build_login_material({}), CommandFailure);
    EXPECT_THROW((void)build_login_material(std::vector<std::string>(10001, "a")), CommandFailure);
}

TEST(LoginMaterial, HoldsEveryPieceAscendingAndTheirXor) {
    const std::vector<std::string> entries{sample_picture(7000, 1), sample_picture(2500, 2), ""};
    const LoginMaterial material = build_login_material(entries);
    std::vector<BigInteger> expected;
    BigInteger origin;
    for (const std::string& entry : entries) {
        for (const std::string& piece : split_chars(entry, 3333)) {
            expected.push_back(piece_number(piece));
            origin ^= expected.back();
        }
    }
    ASSERT_EQ(expected.size(), 4u);  // 3333 + 3333 + 334, 2500, and none for ""
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(material.full_chunk, expected);
    EXPECT_TRUE(std::is_sorted(material.full_chunk.begin(), material.full_chunk.end()));
    EXPECT_EQ(material.hash_one_origin, origin);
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
    EXPECT_EQ(twice.hash_one_origin, BigInteger());
    ASSERT_EQ(twice.full_chunk.size(), 6u);
    for (std::size_t i = 0; i < twice.full_chunk.size(); i += 2)
        EXPECT_EQ(twice.full_chunk[i], twice.full_chunk[i + 1]);
}

TEST(LoginMaterial, DriveKeyAsOneMoreEntryChangesPieceLength) {
    const std::vector<std::string> pictures{sample_picture(8000, 5), sample_picture(8000, 6)};
    std::vector<std::string> with_key = pictures;
    with_key.push_back(sample_picture(64, 7));
    const LoginMaterial without = build_login_material(pictures);
    const LoginMaterial with = build_login_material(with_key);
    EXPECT_EQ(without.piece_length, 5000u);
    EXPECT_EQ(with.piece_length, 3333u);
    EXPECT_EQ(without.full_chunk.size(), 4u);
    EXPECT_EQ(with.full_chunk.size(), 7u);
    for (const BigInteger& number : without.full_chunk) {
        EXPECT_EQ(std::count(with.full_chunk.begin(), with.full_chunk.end(), number), 0);
    }
}

TEST(LoginMaterial, EmptyEntriesGiveNoPiece) {
    const LoginMaterial material = build_login_material({"", ""});
    EXPECT_TRUE(material.full_chunk.empty());
    EXPECT_EQ(material.hash_one_origin, BigInteger());
}

}  // namespace
}  // namespace tq

#include "login/login_keys.hpp"

#include "core/failure.hpp"
#include "login/login_material.hpp"
#include "login_samples.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tq {
namespace {

using testing::sample_entries;
using testing::sample_profile;

// Each derivation runs Argon2id twice at 64 MiB, so the material and the
// sample derivation are made once for the whole suite.
const LoginMaterial& sample_material() {
    static const LoginMaterial material = build_login_material(sample_entries());
    return material;
}

LoginKeys derive_sample(const Json& profile) {
    const LoginMaterial& material = sample_material();
    return derive_login_keys(material.hash_one_origin, profile, material.full_chunk, material.piece_length);
}

const LoginKeys& sample_keys() {
    static const LoginKeys keys = derive_sample(sample_profile());
    return keys;
}

Json with_masks(Json mask_one, Json mask_two) {
    Json profile = sample_profile();
    profile["mask_one"] = std::move(mask_one);
    profile["mask_two"] = std::move(mask_two);
    return profile;
}

void expect_same_keys(const LoginKeys& actual, const LoginKeys& expected) {
    EXPECT_EQ(actual.hash_one_done, expected.hash_one_done);
    EXPECT_EQ(actual.secure_key, expected.secure_key);
    EXPECT_EQ(actual.generator_secret, expected.generator_secret);
    EXPECT_EQ(actual.vault_key, expected.vault_key);
    EXPECT_EQ(actual.hash_two_done, expected.hash_two_done);
}

// Pinned results of the sample login. Computed by this code and checked
// against a separate Python script (hashlib for SHA-512, Debian's argon2
// command for Argon2id) that follows the same steps; any change to the
// derivation changes them, and every stored vault with it. The material's
// piece count, piece length and XOR are also printed by
// tests/login/login_material_vectors.py.
TEST(DeriveLoginKeys, SampleLoginGivesPinnedResults) {
    const LoginMaterial& material = sample_material();
    EXPECT_EQ(material.full_chunk.size(), 17u);
    EXPECT_EQ(material.piece_length, 3333u);
    EXPECT_EQ(material.hash_one_origin.decimal(),
              "1306232354814087813962268694544265749779287123746404936868444415791664899776515660358012237883613840"
              "5539545563332952283711789761609825998645039530591841763");

    const LoginKeys& keys = sample_keys();
    EXPECT_EQ(keys.hash_one_done.decimal(),
              "2483238324159440877663342198823245122146018128846204933981518301487239967406347375835436930793391230"
              "5403367466792843645646614392189436916290524792174328731");
    EXPECT_EQ(keys.secure_key,
              "\ube9e\ue0b4\uc816\u1956\u80b6\u8464\u15f7\u0812\u0255\u0812\u40f6\u2fde\u86ef"
              "\uc4f1\uf062\ub8ca");
    EXPECT_EQ(keys.generator_secret,
              "\u7eb7\ud271\u73fd\ucb17\u97f5\u18a3\u2e5b\uc9bd\u7be6\u1979\u9673\u5f2b"
              "\u079d\u114f\u1f49\u18e3");
    EXPECT_EQ(keys.vault_key,
              "a60ab22ff0d0a3b609d162fa80845f5cdaa7ae75ce3d639dc5e716431c5619d9"
              "5f62d25d5be6a3037f2cc9c22b09fbae721aaf8cbc0501609ede73a6f5a20856");
    EXPECT_EQ(keys.hash_two_done.decimal(),
              "1419871927190099258728045998579981199820741555392784151327126561767930261028093944206856425523478060"
              "67676869239169856061790914447309836639249124786684710337");
}

TEST(DeriveLoginKeys, EntryOrderDoesNotMatter) {
    std::vector<std::string> entries = sample_entries();
    std::reverse(entries.begin(), entries.end());
    const LoginMaterial reordered = build_login_material(entries);
    expect_same_keys(
        derive_login_keys(reordered.hash_one_origin, sample_profile(), reordered.full_chunk, reordered.piece_length),
        sample_keys());
}

TEST(DeriveLoginKeys, ZeroMasksLeaveValuesAndMaskTwoOnlyMovesSecondRun) {
    const LoginKeys unmasked = derive_sample(with_masks("0", "0"));
    EXPECT_EQ(unmasked.hash_one_done, sample_material().hash_one_origin);

    // The same first run, so the same picks; only the second password moves.
    const LoginKeys numbers = derive_sample(with_masks(0, 123));
    EXPECT_EQ(numbers.hash_one_done, unmasked.hash_one_done);
    EXPECT_EQ(numbers.secure_key, unmasked.secure_key);
    EXPECT_EQ(numbers.hash_two_done, unmasked.hash_two_done ^ BigInteger(123));
    EXPECT_NE(numbers.generator_secret, unmasked.generator_secret);
    EXPECT_NE(numbers.vault_key, unmasked.vault_key);

    expect_same_keys(derive_sample(with_masks("0", "123")), numbers);
}

TEST(DeriveLoginKeys, PieceListOfThreeFails) {
    const std::vector<BigInteger> three{BigInteger(1), BigInteger(2), BigInteger(3)};
    EXPECT_THROW((void)derive_login_keys(BigInteger(0), sample_profile(), three, 3333), CommandFailure);
}

TEST(DeriveLoginKeys, UnreadableMaskOrShortSaltFails) {
    Json no_mask_one = sample_profile();
    no_mask_one.erase("mask_one");
    Json empty_mask_one = with_masks("", "0");
    Json no_salt = sample_profile();
    no_salt.erase("sa");
    Json short_salt = sample_profile();
    short_salt["sa"] = "abcde";  // "abcde" with its quotes is 7 bytes
    Json no_mask_two = sample_profile();
    no_mask_two.erase("mask_two");
    for (const Json& profile : {no_mask_one, empty_mask_one, no_salt, short_salt, no_mask_two, Json::array()}) {
        EXPECT_THROW((void)derive_sample(profile), CommandFailure) << compact(profile).substr(0, 40);
    }
}

}  // namespace
}  // namespace tq

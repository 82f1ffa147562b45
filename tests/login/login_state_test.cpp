/*
 * Tests the login state text. login_state_text writes the two hashes, the material's XOR and its
 * piece length as a JSON object, with full_chunk stored as a string holding a compact JSON list of
 * decimal texts. LoginStateReader parses that text back. The reader refuses a text that is not a
 * JSON object as soon as it is built, but checks each hash and the material only when hash() or
 * material() asks for them.
 */
#include "login/login_state.hpp"

#include "core/failure.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tq {
namespace {

LoginMaterial sample_material() {
    LoginMaterial material;
    material.full_chunk = {BigInteger(0), BigInteger(12), BigInteger(345)};
    // 12 ^ 345 is 341, and the zero piece leaves the XOR unchanged.
    material.hash_one_origin = BigInteger(12) ^ BigInteger(345);
    // The piece length is stored under the key "iterations".
    material.piece_length = 2500;
    return material;
}

TEST(FullChunkText, IsCompactListOfDecimalTexts) {
    EXPECT_EQ(full_chunk_text({BigInteger(12), BigInteger(345)}), R"(["12","345"])");
    EXPECT_EQ(full_chunk_text({}), "[]");
}

TEST(LoginStateText, HoldsKeysInOrderWithListAsString) {
    // Twenty f hex digits are 80 set bits, which is written as the decimal
    // 1208925819614629174706175.
    EXPECT_EQ(login_state_text(BigInteger(7), BigInteger::from_hex("ffffffffffffffffffff"), sample_material()),
              R"({"hash_one_done":"7","hash_two_done":"1208925819614629174706175","hash_one_origin":"341",)"
              R"("full_chunk":"[\"0\",\"12\",\"345\"]","iterations":2500})");
}

TEST(LoginStateReader, ReadsBackWhatTheTextHolds) {
    const std::string text = login_state_text(BigInteger(7), BigInteger(8), sample_material());
    const LoginStateReader state(text);
    EXPECT_EQ(state.hash("hash_one_done"), BigInteger(7));
    EXPECT_EQ(state.hash("hash_two_done"), BigInteger(8));
    const LoginMaterial material = state.material();
    EXPECT_EQ(material.full_chunk, sample_material().full_chunk);
    EXPECT_EQ(material.hash_one_origin, sample_material().hash_one_origin);
    EXPECT_EQ(material.piece_length, 2500u);
}

// The hashes read as masks do, a number's text too; escapes are read as
// the characters they stand for.
TEST(LoginStateReader, ReadsHashesAsMasksAndEscapedTexts) {
    const LoginStateReader state(R"({"hash_one_done":123,"hash_two_done":"\u0034\u0035","hash_one_origin":"\u0031",)"
                                 R"("full_chunk":"[\"\\u0032\",\"3\"]","iterations":4294967297})");
    EXPECT_EQ(state.hash("hash_one_done"), BigInteger(123));
    EXPECT_EQ(state.hash("hash_two_done"), BigInteger(45));
    const LoginMaterial material = state.material();
    EXPECT_EQ(material.full_chunk, (std::vector<BigInteger>{BigInteger(2), BigInteger(3)}));
    EXPECT_EQ(material.hash_one_origin, BigInteger(1));
    EXPECT_EQ(material.piece_length, 1u);
}

TEST(LoginStateReader, RefusesTextsOfAnotherForm) {
    const std::string sound_tail = R"("hash_one_origin":"1","full_chunk":"[\"2\"]","iterations":3})";
    // An empty text and a list are refused by the constructor itself.
    EXPECT_THROW(LoginStateReader(""), CommandFailure);
    EXPECT_THROW(LoginStateReader(R"(["hash_one_done"])"), CommandFailure);
    const char* materials[] = {
        R"({"full_chunk":"[\"2\"]","iterations":3})",
        R"({"hash_one_origin":1,"full_chunk":"[\"2\"]","iterations":3})",
        R"({"hash_one_origin":"x","full_chunk":"[\"2\"]","iterations":3})",
        R"({"hash_one_origin":"1","full_chunk":["2"],"iterations":3})",
        R"({"hash_one_origin":"1","full_chunk":"[2]","iterations":3})",
        R"({"hash_one_origin":"1","full_chunk":"[\"2\"","iterations":3})",
        R"({"hash_one_origin":"1","full_chunk":"[\"2\"]","iterations":-3})",
        R"({"hash_one_origin":"1","full_chunk":"[\"2\"]","iterations":3.0})",
        R"({"hash_one_origin":"1","full_chunk":"[\"2\"]"})",
    };
    // Each material text lacks or spoils one part: the origin as decimal text, full_chunk as the
    // text of a list of strings, or iterations as a non-negative integer.
    for (const char* text : materials) EXPECT_THROW((void)LoginStateReader(text).material(), CommandFailure) << text;
    // Bad hashes still let the reader be built. The failure comes only from hash(), both for the
    // broken key and for hash_two_done, which these texts lack.
    for (const char* hash : {R"("x")", "null", "[1]", R"("")"}) {
        const std::string text = std::string(R"({"hash_one_done":)") + hash + "," + sound_tail;
        const LoginStateReader state(text);
        EXPECT_THROW((void)state.hash("hash_one_done"), CommandFailure) << hash;
        EXPECT_THROW((void)state.hash("hash_two_done"), CommandFailure) << hash;
    }
}

}  // namespace
}  // namespace tq

#include "login/login_state.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(FullChunkText, IsCompactListOfDecimalTexts) {
    EXPECT_EQ(full_chunk_text({BigInteger(12), BigInteger(345)}), R"(["12","345"])");
    EXPECT_EQ(full_chunk_text({}), "[]");
}

TEST(LoginStateText, HoldsKeysInOrderWithListAsString) {
    LoginKeys keys;
    keys.hash_one_done = BigInteger(7);
    keys.hash_two_done = BigInteger::from_hex("ffffffffffffffffffff");
    keys.secure_key = "not stored";
    LoginMaterial material;
    material.full_chunk = {BigInteger(0), BigInteger(12), BigInteger(345)};
    material.hash_one_origin = BigInteger(12) ^ BigInteger(345);
    material.piece_length = 2500;
    EXPECT_EQ(login_state_text(keys, material),
              R"({"hash_one_done":"7","hash_two_done":"1208925819614629174706175","hash_one_origin":"341",)"
              R"("full_chunk":"[\"0\",\"12\",\"345\"]","iterations":2500})");
}

}  // namespace
}  // namespace tq

#include "login/argon2id.hpp"

#include "core/failure.hpp"
#include "core/hex_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tq {
namespace {

std::vector<unsigned char> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::string tag_hex(std::string_view password, std::string_view salt) {
    Argon2idTag tag{};
    argon2id_hash(bytes_of(password), bytes_of(salt), tag);
    return hex_lower(tag);
}

// Expected tags made once with Debian's argon2 command (package argon2,
// 0~20171227), password on standard input, e.g.
//   echo -n "password" | argon2 somesalt -id -t 5 -k 65536 -p 4 -l 32 -r
TEST(Argon2idHash, MatchesArgon2Command) {
    EXPECT_EQ(tag_hex("password", "somesalt"), "372078ea00df0276e70c20e9445ce093e25e9ffa9c8439da3cb929d701899924");
    // printf '\x00\xff\x10' | argon2 '"quoted salt"' -id -t 5 -k 65536 -p 4 -l 32 -r
    EXPECT_EQ(tag_hex(std::string_view("\x00\xff\x10", 3), "\"quoted salt\""),
              "b759675a59525ba56e67239c99e6b0c77ea020778d01d99de3065ef992588626");
}

TEST(Argon2idHash, SaltUnderEightBytesFails) {
    EXPECT_THROW((void)tag_hex("password", "1234567"), CommandFailure);
    EXPECT_THROW((void)tag_hex("password", "null"), CommandFailure);
}

}  // namespace
}  // namespace tq

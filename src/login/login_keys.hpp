#pragma once

#include "core/big_integer.hpp"
#include "core/json_text.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

// The five results of a key derivation, in their order. The keys are
// wiped when dropped, each copy too (copies stand in for moves, which the
// destructor leaves out); the big integers wipe their own memory.
struct LoginKeys {
    BigInteger hash_one_done;      // hash_one_origin XOR mask_one; first Argon2id password
    std::string secure_key;        // escaped text of the first Argon2id tag
    std::string generator_secret;  // escaped text of the second Argon2id tag
    std::string vault_key;         // 128 lowercase hex characters over both tags
    BigInteger hash_two_done;      // 64 picked pieces XOR mask_two; second Argon2id password

    ~LoginKeys();
};

// Derives the keys of a login from its material and the profile's "sa",
// "mask_one" and "mask_two". Deterministic; reads and writes nothing. An
// unreadable mask, a salt under 8 bytes, or a piece list too short for the
// picks fails.
[[nodiscard]] LoginKeys derive_login_keys(const BigInteger& hash_one_origin, const Json& profile,
                                          const std::vector<BigInteger>& full_chunk, std::uint32_t piece_length);

// A mask ("mask_one", "mask_two"): the compact JSON text of the value with
// every leading and trailing double quote removed, read as a decimal text,
// so that the string "123" and the number 123 read alike. A missing value
// (text null) or anything but a decimal text fails.
[[nodiscard]] BigInteger read_mask(const Json& profile, const std::string& key);

// The first Argon2id salt: the compact JSON text of "sa". The stored salt
// keeps its JSON quotes; every existing vault depends on it.
[[nodiscard]] std::string salt_input(const Json& profile);

}  // namespace tq

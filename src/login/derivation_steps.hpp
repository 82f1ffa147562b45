#pragma once
// The steps between the two Argon2id runs of derive_login_keys, which pick
// the second run's password from the piece list, and the forms its results
// take. Every integer width here is part of the key format.

#include "core/big_integer.hpp"
#include "login/argon2id.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tq {

// The XOR of the entries at 0, (N+1)/4, (N+1)/2, 3(N+1)/4 and N-1 (32-bit
// arithmetic); an entry taken twice cancels. Fewer than 4 entries fail.
[[nodiscard]] BigInteger five_entry_xor(const std::vector<BigInteger>& full_chunk);

// The tag bytes at (4k+2)*33/32 for k = 0..7, zeros as 1, ascending.
[[nodiscard]] std::vector<unsigned char> eight_tag_bytes(const Argon2idTag& tag);

// d[i] = ((T[i] * m) mod 65536) / T[7-i] with m = spread_length + 1: the
// product wraps at 16 bits before the division.
[[nodiscard]] std::array<std::uint32_t, 4> spread_indices(std::span<const unsigned char> eight_bytes,
                                                          std::size_t spread_length);

// The decimal text of the tag byte at U[1] * 31 / U[2].
[[nodiscard]] std::string chain_seed(std::span<const unsigned char> four_bytes, const Argon2idTag& tag);

// How many times the first digest is digested again: c / (U[3] / U[0]).
[[nodiscard]] std::uint32_t chain_length(std::uint32_t piece_length, std::span<const unsigned char> four_bytes);

// The SHA-512 hex of the seed, digested again `rounds` times.
[[nodiscard]] std::string digest_chain(const std::string& seed, std::uint32_t rounds);

// The XOR of the entries picked by the 64 hex digits at the even positions
// of the chain's last digest; a digit not below N fails.
[[nodiscard]] BigInteger picked_xor(const std::string& digest, const std::vector<BigInteger>& full_chunk);

// Steps from the first tag to the unmasked second password: five entries
// give B, the tag gives T, and T spreads over B to pick the seed and the
// length of the digest chain whose last digest picks 64 entries.
[[nodiscard]] BigInteger chain_picks_xor(const Argon2idTag& first_tag, const std::vector<BigInteger>& full_chunk,
                                         std::uint32_t piece_length);

// The second Argon2id salt: SHA-512 hex of the first tag's byte values as
// decimal texts, written one after another.
[[nodiscard]] std::string second_salt(const Argon2idTag& first_tag);

// SHA-512 hex of both tags' byte values as decimal texts, first tag first.
[[nodiscard]] std::string vault_key_of(const Argon2idTag& first_tag, const Argon2idTag& second_tag);

// A tag as the escaped text of its big-endian 16-bit units.
[[nodiscard]] std::string escaped_key(const Argon2idTag& tag);

// The bytes at the given positions (a position past the end takes the last
// byte), each 0 replaced by 1, in ascending order. No bytes at all fails.
[[nodiscard]] std::vector<unsigned char> sorted_bytes_at(std::span<const std::uint32_t> positions,
                                                         std::span<const unsigned char> bytes);

}  // namespace tq

/*
 * Computes the pieces between two Argon2id runs. Values drawn from the first tag and from the
 * piece list choose a seed and a chain length for repeated SHA-512, and the chain's final digest
 * picks the entries to XOR. Other functions here hash the tags into the second salt and the vault
 * key.
 */
#include "login/derivation_steps.hpp"

#include "core/failure.hpp"
#include "core/wiped.hpp"
#include "login/escaped_text.hpp"
#include "vault/digests.hpp"

#include <algorithm>

namespace tq {
namespace {

std::uint32_t hex_digit_value(char digit) {
    return digit <= '9' ? static_cast<std::uint32_t>(digit - '0') : static_cast<std::uint32_t>(digit - 'a' + 10);
}

}  // namespace

BigInteger five_entry_xor(const std::vector<BigInteger>& full_chunk) {
    const auto n = static_cast<std::uint32_t>(full_chunk.size());
    // For N = 10 the positions are 0, 2, 5, 8 and 9; for N = 4 they are 0, 1, 2, 3 and 3, so the
    // last XOR cancels entry 3.
    const std::array<std::uint32_t, 5> positions{0u, (n + 1u) / 4u, (n + 1u) / 2u, 3u * (n + 1u) / 4u, n - 1u};
    BigInteger result;
    for (const std::uint32_t position : positions) {
        if (position >= full_chunk.size()) fail("piece list too short");
        result ^= full_chunk[position];
    }
    return result;
}

std::vector<unsigned char> eight_tag_bytes(const Argon2idTag& tag) {
    constexpr auto stride = static_cast<std::uint32_t>(argon2id_tag_bytes + 1);
    std::array<std::uint32_t, 8> positions{};
    // With a stride of 33 this gives positions 2, 6, 10, 14, 18, 22, 26 and 30, all inside the
    // 32-byte tag.
    for (std::uint32_t k = 0; k < positions.size(); ++k) positions[k] = (4 * k + 2) * stride / 32;
    return sorted_bytes_at(positions, tag);
}

std::array<std::uint32_t, 4> spread_indices(std::span<const unsigned char> eight_bytes, std::size_t spread_length) {
    const auto m = static_cast<std::uint16_t>(spread_length + 1);
    std::array<std::uint32_t, 4> indices{};
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const auto product = static_cast<std::uint16_t>(eight_bytes[i] * m);
        // The bytes are ascending and never 0, so T[7-i] is a nonzero divisor at least as large as
        // T[i], which keeps each index at most m. sorted_bytes_at later maps an index past the
        // spread's end to its last byte.
        indices[i] = product / eight_bytes[7 - i];
    }
    return indices;
}

std::string chain_seed(std::span<const unsigned char> four_bytes, const Argon2idTag& tag) {
    constexpr auto last = static_cast<std::uint32_t>(argon2id_tag_bytes - 1);
    // U is ascending, so U[1] / U[2] is at most 1 and j stays within 0 to 31.
    const std::uint32_t j = std::uint32_t{four_bytes[1]} * last / four_bytes[2];
    return std::to_string(tag[j]);
}

std::uint32_t chain_length(std::uint32_t piece_length, std::span<const unsigned char> four_bytes) {
    // U[3] >= U[0] >= 1, so the inner quotient is at least 1 and the division is never by zero.
    return piece_length / (four_bytes[3] / four_bytes[0]);
}

std::string digest_chain(const std::string& seed, std::uint32_t rounds) {
    std::string digest = sha512_text_hex(seed);
    for (std::uint32_t round = 0; round < rounds; ++round) digest = sha512_text_hex(digest);
    return digest;
}

BigInteger picked_xor(const std::string& digest, const std::vector<BigInteger>& full_chunk) {
    BigInteger result;
    // A SHA-512 hex digest has 128 digits, giving 64 picks of 0 to 15 each; hex_digit_value reads
    // only digits and lowercase letters.
    for (std::size_t k = 0; k < digest.size() / 2; ++k) {
        const std::uint32_t pick = hex_digit_value(digest[2 * k]);
        if (pick >= full_chunk.size()) fail("piece list too short for the digest's picks");
        result ^= full_chunk[pick];
    }
    return result;
}

// The bytes taken from the tag and from the piece list are wiped when
// dropped.
BigInteger chain_picks_xor(const Argon2idTag& first_tag, const std::vector<BigInteger>& full_chunk,
                           std::uint32_t piece_length) {
    const Wiped<std::vector<unsigned char>> spread(five_entry_xor(full_chunk).magnitude_bytes());
    const Wiped<std::vector<unsigned char>> eight(eight_tag_bytes(first_tag));
    const std::array<std::uint32_t, 4> indices = spread_indices(*eight, spread->size());
    const Wiped<std::vector<unsigned char>> four(sorted_bytes_at(indices, *spread));
    const std::string digest = digest_chain(chain_seed(*four, first_tag), chain_length(piece_length, *four));
    return picked_xor(digest, full_chunk);
}

std::string second_salt(const Argon2idTag& first_tag) {
    const std::span<const unsigned char> lists[] = {first_tag};
    return sha512_byte_lists_hex(lists);
}

std::string vault_key_of(const Argon2idTag& first_tag, const Argon2idTag& second_tag) {
    const std::span<const unsigned char> lists[] = {first_tag, second_tag};
    return sha512_byte_lists_hex(lists);
}

std::string escaped_key(const Argon2idTag& tag) {
    const Wiped<std::vector<std::uint16_t>> units(chunk_heads_u16(tag));
    return utf16_to_escaped_text(*units);
}

std::vector<unsigned char> sorted_bytes_at(std::span<const std::uint32_t> positions,
                                           std::span<const unsigned char> bytes) {
    if (bytes.empty()) fail("sorted_bytes_at: no bytes");
    std::vector<unsigned char> picked;
    picked.reserve(positions.size());
    for (const std::uint32_t position : positions) {
        const unsigned char byte = bytes[std::min<std::size_t>(position, bytes.size() - 1)];
        // Replacing 0 by 1 keeps the divisors in spread_indices, chain_seed and chain_length
        // nonzero.
        picked.push_back(byte == 0 ? 1 : byte);
    }
    std::sort(picked.begin(), picked.end());
    return picked;
}

}  // namespace tq

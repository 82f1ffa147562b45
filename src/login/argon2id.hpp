#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tq {

inline constexpr std::size_t argon2id_tag_bytes = 32;
inline constexpr std::uint32_t argon2id_memory_kib = 65536;
inline constexpr std::uint32_t argon2id_passes = 5;
inline constexpr std::uint32_t argon2id_lanes = 4;

using Argon2idTag = std::array<unsigned char, argon2id_tag_bytes>;

// One Argon2id computation, version 0x13, with the sizes above, the lanes
// computed on as many threads, no secret and no associated data. The tag is
// written into the caller's room, which it wipes, and is held nowhere else. A
// salt under 8 bytes, or any other refusal of the library, fails.
void argon2id_hash(std::span<const unsigned char> password, std::span<const unsigned char> salt, Argon2idTag& tag);

}  // namespace tq

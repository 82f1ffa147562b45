#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace tq {

// AES-256-GCM with a 96-bit nonce and the full 128-bit tag.
inline constexpr std::size_t gcm_key_bytes = 32;
inline constexpr std::size_t gcm_nonce_bytes = 12;
inline constexpr std::size_t gcm_tag_bytes = 16;

using GcmKey = std::array<unsigned char, gcm_key_bytes>;
using GcmNonce = std::array<unsigned char, gcm_nonce_bytes>;
using GcmTag = std::array<unsigned char, gcm_tag_bytes>;
using ByteView = std::span<const unsigned char>;

struct GcmSealed {
    std::string ciphertext;  // as many bytes as the plaintext
    GcmTag tag;
};

// Encrypts and authenticates the plaintext together with the associated data.
[[nodiscard]] GcmSealed gcm_seal(const GcmKey& key, const GcmNonce& nonce, ByteView associated_data,
                                 ByteView plaintext);

// The plaintext when the tag matches; nothing otherwise, and then no byte of
// the unauthenticated plaintext leaves this function.
[[nodiscard]] std::optional<std::string> gcm_open(const GcmKey& key, const GcmNonce& nonce, ByteView associated_data,
                                                  ByteView ciphertext, const GcmTag& tag);

}  // namespace tq

#pragma once

#include "platform/random_source.hpp"
#include "vault/aes_gcm.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tq {

// Every encryption draws a fresh initialisation text of this many hex
// characters; the nonce is derived from it.
inline constexpr std::uint32_t initialisation_text_chars = 128;

// Bound into every tag. Changing it makes every stored vault unreadable.
inline constexpr std::string_view text_associated_data = "Tarvolin Quellars sealed text v1";
static_assert(text_associated_data.size() == 32);

// One encryption's four texts, in the order they are stored.
struct EncryptedText {
    std::string ciphertext;           // lowercase hex, twice the plaintext's byte length
    std::string initialisation_text;  // 128 lowercase hex characters
    std::string tag;                  // 32 lowercase hex characters
    std::string length;               // the plaintext's byte length in decimal
};

// The three texts stored beside a ciphertext.
struct EncryptionFields {
    std::string initialisation_text;
    std::string tag;
    std::string length;
};

struct DecryptedText {
    bool tag_matched;
    // The plaintext, or as many NUL characters as the length when the tag
    // did not match.
    std::string text;
};

// AES-256-GCM under a key derived from the key material and a nonce derived
// from a fresh initialisation text.
[[nodiscard]] EncryptedText encrypt_text(RandomSource& random, std::string_view key_material,
                                         std::string_view plaintext);

// The same with the ciphertext's hex text handed to `take` a piece at a
// time, as it is made: a vault of a hundred megabytes goes straight into
// its file and is never held as ciphertext.
[[nodiscard]] EncryptionFields encrypt_text_in_pieces(RandomSource& random, std::string_view key_material,
                                                      std::string_view plaintext,
                                                      const std::function<void(std::string_view hex)>& take);

// The inverse. A wrong key, text or tag gives tag_matched false; text that is
// not hex, a length other than the ciphertext's byte count, or a plaintext
// that is not UTF-8 ends the command.
[[nodiscard]] DecryptedText decrypt_text(std::string_view key_material, std::string_view ciphertext,
                                         std::string_view initialisation_text, std::string_view tag,
                                         std::uint64_t length);

// The same for a ciphertext of ciphertext_length hex characters whose text
// comes in pieces, each of even length, from next_hex: a vault of a hundred
// megabytes is read from its file as it is decrypted, never held whole.
[[nodiscard]] DecryptedText decrypt_text_in_pieces(std::string_view key_material, std::uint64_t ciphertext_length,
                                                   const std::function<std::string_view()>& next_hex,
                                                   std::string_view initialisation_text, std::string_view tag,
                                                   std::uint64_t length);

}  // namespace tq

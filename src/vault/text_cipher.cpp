#include "vault/text_cipher.hpp"

#include "core/failure.hpp"
#include "core/unicode_text.hpp"
#include "vault/digests.hpp"
#include "core/hex_text.hpp"
#include "platform/random_source.hpp"

#include <algorithm>

namespace tq {
namespace {

// The key and the nonce are the leading ASCII characters of the hex SHA-256
// of a text, not the bytes those characters spell: stored vaults depend on it.
template <std::size_t Size>
std::array<unsigned char, Size> digest_prefix(std::string_view text) {
    const std::string digest = sha256_text_hex(text);
    std::array<unsigned char, Size> prefix{};
    std::copy_n(digest.begin(), Size, prefix.begin());
    return prefix;
}

ByteView bytes_of(std::string_view text) { return {reinterpret_cast<const unsigned char*>(text.data()), text.size()}; }

ByteView associated_data() { return bytes_of(text_associated_data); }

}  // namespace

EncryptedText encrypt_text(RandomSource& random, std::string_view key_material, std::string_view plaintext) {
    std::string initialisation_text = random_hex(random, initialisation_text_chars);
    const GcmSealed sealed =
        gcm_seal(digest_prefix<gcm_key_bytes>(key_material), digest_prefix<gcm_nonce_bytes>(initialisation_text),
                 associated_data(), bytes_of(plaintext));
    return {hex_lower(bytes_of(sealed.ciphertext)), std::move(initialisation_text), hex_lower(sealed.tag),
            std::to_string(plaintext.size())};
}

DecryptedText decrypt_text(std::string_view key_material, std::string_view ciphertext,
                           std::string_view initialisation_text, std::string_view tag, std::uint64_t length) {
    const std::vector<unsigned char> ciphertext_bytes = bytes_from_hex(ciphertext);
    const std::vector<unsigned char> tag_bytes = bytes_from_hex(tag);
    if (ciphertext_bytes.size() != length) fail("length does not match the ciphertext");
    DecryptedText result{false, std::string(ciphertext_bytes.size(), '\0')};
    if (tag_bytes.size() != gcm_tag_bytes) return result;
    GcmTag expected{};
    std::copy(tag_bytes.begin(), tag_bytes.end(), expected.begin());
    std::optional<std::string> plaintext =
        gcm_open(digest_prefix<gcm_key_bytes>(key_material), digest_prefix<gcm_nonce_bytes>(initialisation_text),
                 associated_data(), ciphertext_bytes, expected);
    if (!plaintext) return result;
    if (!is_utf8(*plaintext)) fail("decrypted text is not UTF-8");
    return {true, std::move(*plaintext)};
}

}  // namespace tq

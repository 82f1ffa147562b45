#include "vault/text_cipher.hpp"

#include "core/failure.hpp"
#include "core/hex_text.hpp"
#include "core/large_text.hpp"
#include "core/unicode_text.hpp"
#include "core/wiped.hpp"
#include "platform/random_source.hpp"
#include "vault/digests.hpp"

#include <algorithm>
#include <array>

namespace tq {
namespace {

ByteView bytes_of(std::string_view text) { return {reinterpret_cast<const unsigned char*>(text.data()), text.size()}; }

ByteView associated_data() { return bytes_of(text_associated_data); }

// A cipher pass under the key of the key material and the nonce of the
// initialisation text. Both are the leading ASCII characters of the hex
// SHA-256 of their text, not the bytes those characters spell: stored vaults
// depend on it. The key is made in room that is wiped once the cipher has
// taken it.
GcmPass cipher_pass(GcmDirection direction, std::string_view key_material, std::string_view initialisation_text) {
    Wiped<GcmKey> key;
    sha256_hex_prefix(key_material, *key);
    GcmNonce nonce{};
    sha256_hex_prefix(initialisation_text, nonce);
    return GcmPass(direction, *key, nonce, associated_data());
}

// Long texts pass the cipher in pieces of this size, through buffers on the
// stack.
constexpr std::size_t piece_bytes = 16384;

}  // namespace

EncryptionFields encrypt_text_appending(std::string& ciphertext, RandomSource& random, std::string_view key_material,
                                        std::string_view plaintext) {
    std::string initialisation_text = random_hex(random, initialisation_text_chars);
    GcmPass pass = cipher_pass(GcmDirection::seal, key_material, initialisation_text);
    std::array<unsigned char, piece_bytes> piece;
    for (ByteView rest = bytes_of(plaintext); !rest.empty(); rest = rest.subspan(std::min(rest.size(), piece_bytes))) {
        const ByteView input = rest.first(std::min(rest.size(), piece_bytes));
        pass.update(input, piece.data());
        append_hex_lower(ciphertext, ByteView(piece.data(), input.size()));
    }
    return {std::move(initialisation_text), hex_lower(pass.finish_seal()), std::to_string(plaintext.size())};
}

EncryptedText encrypt_text(RandomSource& random, std::string_view key_material, std::string_view plaintext) {
    std::string ciphertext;
    reserve_large_text(ciphertext, 2 * plaintext.size());
    EncryptionFields fields = encrypt_text_appending(ciphertext, random, key_material, plaintext);
    return {std::move(ciphertext), std::move(fields.initialisation_text), std::move(fields.tag),
            std::move(fields.length)};
}

DecryptedText decrypt_text(std::string_view key_material, std::string_view ciphertext,
                           std::string_view initialisation_text, std::string_view tag, std::uint64_t length) {
    if (ciphertext.size() % 2 != 0) fail("hex text of odd length");
    const std::vector<unsigned char> tag_bytes = bytes_from_hex(tag);
    if (ciphertext.size() / 2 != length) fail("length does not match the ciphertext");
    if (tag_bytes.size() != gcm_tag_bytes) {
        (void)bytes_from_hex(ciphertext);
        return {false, std::string(ciphertext.size() / 2, '\0')};
    }
    GcmTag expected{};
    std::copy(tag_bytes.begin(), tag_bytes.end(), expected.begin());
    GcmPass pass = cipher_pass(GcmDirection::open, key_material, initialisation_text);
    // Plaintext that is not authenticated until the end: wiped if dropped.
    Wiped<std::string> plaintext;
    reserve_large_text(*plaintext, ciphertext.size() / 2);
    Wiped<std::array<unsigned char, piece_bytes>> piece;
    std::array<unsigned char, piece_bytes> input;
    for (std::string_view rest = ciphertext; !rest.empty();
         rest.remove_prefix(std::min(rest.size(), 2 * piece_bytes))) {
        const std::string_view hex = rest.substr(0, 2 * piece_bytes);
        decode_hex(hex, input.data());
        pass.update(ByteView(input.data(), hex.size() / 2), piece->data());
        plaintext->append(reinterpret_cast<const char*>(piece->data()), hex.size() / 2);
    }
    if (!pass.finish_open(expected)) return {false, std::string(ciphertext.size() / 2, '\0')};
    if (!is_utf8(*plaintext)) fail("decrypted text is not UTF-8");
    return {true, plaintext.release()};
}

}  // namespace tq

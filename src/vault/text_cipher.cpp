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

EncryptionFields encrypt_text_in_pieces(RandomSource& random, std::string_view key_material, std::string_view plaintext,
                                        const std::function<void(std::string_view hex)>& take) {
    std::string initialisation_text = random_hex(random, initialisation_text_chars);
    GcmPass pass = cipher_pass(GcmDirection::seal, key_material, initialisation_text);
    std::array<unsigned char, piece_bytes> piece;
    std::string hex;
    hex.reserve(2 * piece_bytes);
    for (ByteView rest = bytes_of(plaintext); !rest.empty(); rest = rest.subspan(std::min(rest.size(), piece_bytes))) {
        const ByteView input = rest.first(std::min(rest.size(), piece_bytes));
        pass.update(input, piece.data());
        hex.clear();
        append_hex_lower(hex, ByteView(piece.data(), input.size()));
        take(hex);
    }
    return {std::move(initialisation_text), hex_lower(pass.finish_seal()), std::to_string(plaintext.size())};
}

EncryptedText encrypt_text(RandomSource& random, std::string_view key_material, std::string_view plaintext) {
    std::string ciphertext;
    reserve_large_text(ciphertext, 2 * plaintext.size());
    EncryptionFields fields = encrypt_text_in_pieces(random, key_material, plaintext,
                                                     [&ciphertext](std::string_view hex) { ciphertext.append(hex); });
    return {std::move(ciphertext), std::move(fields.initialisation_text), std::move(fields.tag),
            std::move(fields.length)};
}

DecryptedText decrypt_text_in_pieces(std::string_view key_material, std::uint64_t ciphertext_length,
                                     const std::function<std::string_view()>& next_hex,
                                     std::string_view initialisation_text, std::string_view tag, std::uint64_t length) {
    if (ciphertext_length % 2 != 0) fail("hex text of odd length");
    const std::vector<unsigned char> tag_bytes = bytes_from_hex(tag);
    if (ciphertext_length / 2 != length) fail("length does not match the ciphertext");
    // The hex text in pieces of at most 2 * piece_bytes, checked against
    // its stated length.
    std::uint64_t hex_left = ciphertext_length;
    std::string_view hex_piece;
    auto next_piece = [&]() -> std::string_view {
        if (hex_piece.empty()) hex_piece = next_hex();
        if (hex_piece.empty() || hex_piece.size() % 2 != 0 || hex_piece.size() > hex_left)
            fail("hex text of another length");
        const std::string_view piece = hex_piece.substr(0, 2 * piece_bytes);
        hex_piece.remove_prefix(piece.size());
        hex_left -= piece.size();
        return piece;
    };
    std::array<unsigned char, piece_bytes> input;
    if (tag_bytes.size() != gcm_tag_bytes) {
        while (hex_left > 0) decode_hex(next_piece(), input.data());
        return {false, std::string(length, '\0')};
    }
    GcmTag expected{};
    std::copy(tag_bytes.begin(), tag_bytes.end(), expected.begin());
    GcmPass pass = cipher_pass(GcmDirection::open, key_material, initialisation_text);
    // Plaintext that is not authenticated until the end, decrypted in its
    // place: wiped if dropped.
    Wiped<std::string> plaintext;
    reserve_large_text(*plaintext, length);
    plaintext->resize(length);
    auto* out = reinterpret_cast<unsigned char*>(plaintext->data());
    while (hex_left > 0) {
        const std::string_view hex = next_piece();
        decode_hex(hex, input.data());
        pass.update(ByteView(input.data(), hex.size() / 2), out);
        out += hex.size() / 2;
    }
    if (!pass.finish_open(expected)) return {false, std::string(length, '\0')};
    if (!is_utf8(*plaintext)) fail("decrypted text is not UTF-8");
    return {true, plaintext.release()};
}

DecryptedText decrypt_text(std::string_view key_material, std::string_view ciphertext,
                           std::string_view initialisation_text, std::string_view tag, std::uint64_t length) {
    return decrypt_text_in_pieces(
        key_material, ciphertext.size(), [ciphertext]() { return ciphertext; }, initialisation_text, tag, length);
}

}  // namespace tq

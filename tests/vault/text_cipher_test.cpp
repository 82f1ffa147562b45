/*
 * Tests encrypt_text, decrypt_text and their piecewise forms against a decryption written directly
 * with OpenSSL EVP calls. The random source is a fixed xorshift generator, so runs repeat, yet
 * each encryption draws a new initialisation text. The cases cover round trips, empty and
 * multibyte text, and a length counted in bytes. Tampering must yield NUL bytes and no match.
 * Malformed hex or a wrong length throws CommandFailure, and so does plaintext that is not UTF-8.
 */
#include "vault/text_cipher.hpp"

#include "core/failure.hpp"
#include "support/test_services.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tq {
namespace {

// The hex SHA-256 of raw bytes, computed without the code under test.
std::string independent_sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr), 1);
    std::string hex;
    for (unsigned int at = 0; at < length; ++at) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[at]);
        hex += pair;
    }
    return hex;
}

std::string independent_unhex(const std::string& hex) {
    std::string bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    }
    return bytes;
}

// Decrypts an EncryptedText with EVP directly: the key is the ASCII of the
// first 32 hex characters of SHA-256(key material), the nonce those of the
// first 12 of SHA-256(initialisation text), the associated data the fixed
// 32-byte text.
std::optional<std::string> independent_decrypt(const std::string& key_material, const EncryptedText& sealed) {
    // 32 ASCII characters are exactly the 32 bytes of an AES-256 key and 12 are the 12-byte GCM
    // nonce, so the hex text is used without decoding.
    const std::string key = independent_sha256_hex(key_material).substr(0, 32);
    const std::string nonce = independent_sha256_hex(sealed.initialisation_text).substr(0, 12);
    const std::string associated_data = "Tarvolin Quellars sealed text v1";
    std::string ciphertext = independent_unhex(sealed.ciphertext);
    std::string tag = independent_unhex(sealed.tag);
    // The deleter frees the context on every return, the early one on a tag mismatch included.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    auto bytes = [](const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); };
    // Sixteen spare bytes cover anything DecryptFinal_ex could write beyond the ciphertext, though
    // GCM writes none.
    std::string plaintext(ciphertext.size() + 16, '\0');
    int length = 0;
    int final_length = 0;
    EXPECT_EQ(EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)), 1);
    // A null output pointer makes this update take associated data only, and 32 is its byte count.
    EXPECT_EQ(EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(associated_data), 32), 1);
    EXPECT_EQ(EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plaintext.data()), &length,
                                bytes(ciphertext), static_cast<int>(ciphertext.size())),
              1);
    // The expected tag must be set before DecryptFinal_ex, which checks it and returns a value
    // other than 1 on mismatch.
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()), 1);
    if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plaintext.data()) + length,
                            &final_length) != 1) {
        return std::nullopt;
    }
    plaintext.resize(static_cast<std::size_t>(length + final_length));
    return plaintext;
}

class TextCipherTest : public ::testing::Test {
protected:
    testing::CountingRandomSource random;
};

TEST_F(TextCipherTest, IsReadByAnIndependentDecryption) {
    // Key materials with quotes, backslashes, multibyte UTF-8 and list-like text show that key
    // material is hashed as raw bytes, with no escaping or parsing first.
    const char* key_materials[] = {"", "vault key", "q\"uo\\te \xc3\xa9 \xf0\x9f\x94\x91", "[\"not a list\"]"};
    for (const char* key_material : key_materials) {
        const std::string plaintext = "{\"pass\":\"h\xc3\xa9llo\"}";
        const EncryptedText sealed = encrypt_text(random, key_material, plaintext);
        EXPECT_EQ(independent_decrypt(key_material, sealed), plaintext) << key_material;
    }
}

TEST_F(TextCipherTest, EmptyPlaintextRoundTrips) {
    const EncryptedText sealed = encrypt_text(random, "k", "");
    EXPECT_EQ(sealed.ciphertext, "");
    // Even with nothing to encrypt, the initialisation text has 128 characters and the tag 32 hex
    // characters for its 16 bytes, and length is decimal text.
    EXPECT_EQ(sealed.initialisation_text.size(), 128u);
    EXPECT_EQ(sealed.tag.size(), 32u);
    EXPECT_EQ(sealed.length, "0");
    const DecryptedText opened = decrypt_text("k", sealed.ciphertext, sealed.initialisation_text, sealed.tag, 0);
    EXPECT_TRUE(opened.tag_matched);
    EXPECT_EQ(opened.text, "");
}

TEST_F(TextCipherTest, EveryEncryptionDiffers) {
    const EncryptedText first = encrypt_text(random, "k", "same");
    const EncryptedText second = encrypt_text(random, "k", "same");
    // The random source advances between calls, so the second encryption gets another
    // initialisation text and with it another nonce, ciphertext and tag.
    EXPECT_NE(first.initialisation_text, second.initialisation_text);
    EXPECT_NE(first.ciphertext, second.ciphertext);
    EXPECT_NE(first.tag, second.tag);
    for (const EncryptedText& sealed : {first, second}) {
        const DecryptedText opened = decrypt_text("k", sealed.ciphertext, sealed.initialisation_text, sealed.tag, 4);
        EXPECT_TRUE(opened.tag_matched);
        EXPECT_EQ(opened.text, "same");
    }
}

TEST_F(TextCipherTest, LengthCountsUtf8Bytes) {
    // Two two-byte é and one a make 5 bytes, so the ciphertext hex has 10 characters and length
    // counts bytes, not the 3 characters.
    const EncryptedText sealed = encrypt_text(random, "k",
                                              "\xc3\xa9"
                                              "a\xc3\xa9");
    EXPECT_EQ(sealed.ciphertext.size(), 10u);
    EXPECT_EQ(sealed.length, "5");
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct OpenCase {
    const char* name;
    std::string key_material;
    std::string ciphertext;
    std::string initialisation_text;
    std::string tag;
    bool matches;
};

TEST_F(TextCipherTest, AnyChangeGivesNulsAndNoMatch) {
    const EncryptedText s = encrypt_text(random, "right", "secret");
    std::string other_iv = s.initialisation_text;
    // Each change sets one hex character to '0', or to '1' when it already was '0', so the text
    // stays valid hex of the same length and only the cryptographic check can fail.
    other_iv[0] = other_iv[0] == '0' ? '1' : '0';
    std::string other_tag = s.tag;
    other_tag.back() = other_tag.back() == '0' ? '1' : '0';
    std::string other_text = s.ciphertext;
    other_text[0] = other_text[0] == '0' ? '1' : '0';
    // Upper-case hex must still open, and an even-length tag of 30 or 34 characters counts as a
    // mismatch, not an error.
    const OpenCase cases[] = {
        {"as written", "right", s.ciphertext, s.initialisation_text, s.tag, true},
        {"upper-case hex", "right", upper(s.ciphertext), s.initialisation_text, upper(s.tag), true},
        {"other key material", "wrong", s.ciphertext, s.initialisation_text, s.tag, false},
        {"changed initialisation text", "right", s.ciphertext, other_iv, s.tag, false},
        {"changed ciphertext", "right", other_text, s.initialisation_text, s.tag, false},
        {"changed last tag character", "right", s.ciphertext, s.initialisation_text, other_tag, false},
        {"tag of 30 characters", "right", s.ciphertext, s.initialisation_text, s.tag.substr(0, 30), false},
        {"tag of 34 characters", "right", s.ciphertext, s.initialisation_text, s.tag + "00", false},
        {"empty tag", "right", s.ciphertext, s.initialisation_text, "", false},
    };
    for (const OpenCase& c : cases) {
        const DecryptedText opened = decrypt_text(c.key_material, c.ciphertext, c.initialisation_text, c.tag, 6);
        EXPECT_EQ(opened.tag_matched, c.matches) << c.name;
        // On any mismatch the text is as many NUL bytes as the declared length, 6 here, and never
        // the decrypted bytes.
        EXPECT_EQ(opened.text, c.matches ? "secret" : std::string(6, '\0')) << c.name;
    }
}

TEST_F(TextCipherTest, MalformedInputEndsTheCommand) {
    const EncryptedText s = encrypt_text(random, "k", "secret");
    const std::string& iv = s.initialisation_text;
    // Lengths 5 and 7 disagree with the 6-byte secret, and an odd-length or non-hex ciphertext or
    // tag is malformed; each throws rather than reporting a mismatch.
    EXPECT_THROW((void)decrypt_text("k", s.ciphertext, iv, s.tag, 5), CommandFailure);
    EXPECT_THROW((void)decrypt_text("k", s.ciphertext, iv, s.tag, 7), CommandFailure);
    EXPECT_THROW((void)decrypt_text("k", s.ciphertext.substr(1), iv, s.tag, 6), CommandFailure);
    EXPECT_THROW((void)decrypt_text("k", "g" + s.ciphertext.substr(1), iv, s.tag, 6), CommandFailure);
    EXPECT_THROW((void)decrypt_text("k", s.ciphertext, iv, s.tag.substr(1), 6), CommandFailure);
    EXPECT_THROW((void)decrypt_text("k", s.ciphertext, iv, "z" + s.tag.substr(1), 6), CommandFailure);
    // A wrong length also ends the command when the tag is wrong.
    EXPECT_THROW((void)decrypt_text("other", s.ciphertext, iv, s.tag, 7), CommandFailure);
}

// A vault's ciphertext is written and read a piece at a time: the pieces
// make the text an independent decryption reads, and the text decrypts
// from pieces of any even length that make up exactly its length.
TEST_F(TextCipherTest, CiphertextsComeAndGoInPieces) {
    std::string plaintext;
    for (int n = 0; plaintext.size() < 100000; ++n) plaintext += "entry " + std::to_string(n) + " \xc3\xa9\n";
    std::vector<std::string> written;
    // The plaintext is built past 100000 bytes, so the writer is called more than once.
    EncryptionFields fields =
        encrypt_text_in_pieces(random, "k", plaintext, [&written](std::string_view hex) { written.emplace_back(hex); });
    EXPECT_GT(written.size(), 1u);
    std::string hex;
    for (const std::string& piece : written) hex += piece;
    // The written pieces joined must make one whole ciphertext that the independent decryption
    // accepts with the returned fields.
    const EncryptedText sealed{hex, fields.initialisation_text, fields.tag, fields.length};
    EXPECT_EQ(independent_decrypt("k", sealed), plaintext);

    const auto decrypt_from = [&](std::vector<std::size_t> sizes) {
        std::size_t at = 0;
        std::size_t next = 0;
        return decrypt_text_in_pieces(
            "k", hex.size(),
            [&]() -> std::string_view {
                // The listed sizes are served in turn and then everything left as one more piece,
                // so {2, 34, 65536} splits the 200000-plus hex characters into four pieces.
                const std::size_t size = next < sizes.size() ? sizes[next++] : hex.size() - at;
                const std::string_view piece = std::string_view(hex).substr(at, size);
                at += piece.size();
                return piece;
            },
            fields.initialisation_text, fields.tag, plaintext.size());
    };
    for (const auto& sizes : {std::vector<std::size_t>{2, 34, 65536}, std::vector<std::size_t>{hex.size()}}) {
        const DecryptedText opened = decrypt_from(sizes);
        EXPECT_TRUE(opened.tag_matched);
        EXPECT_EQ(opened.text, plaintext);
    }
    // A 3-character piece is refused because pieces must have even length, and a zero-length piece
    // while 2 characters remain is refused too.
    EXPECT_THROW((void)decrypt_from({3}), CommandFailure);
    EXPECT_THROW((void)decrypt_from({hex.size() - 2, 0}), CommandFailure);
}

TEST_F(TextCipherTest, PlaintextThatIsNotUtf8EndsTheCommand) {
    const EncryptedText s = encrypt_text(random, "k", "\xff\xfe");
    // Bytes ff fe decrypt under the right key but are not UTF-8, so the call throws; under a wrong
    // key it instead returns the NUL-filled result with no match.
    EXPECT_THROW((void)decrypt_text("k", s.ciphertext, s.initialisation_text, s.tag, 2), CommandFailure);
    const DecryptedText wrong_key = decrypt_text("other", s.ciphertext, s.initialisation_text, s.tag, 2);
    EXPECT_FALSE(wrong_key.tag_matched);
    EXPECT_EQ(wrong_key.text, std::string(2, '\0'));
}

}  // namespace
}  // namespace tq

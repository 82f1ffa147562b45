/*
 * Tests the streaming AES-256-GCM pass against known-answer vectors and against tampering. Each
 * vector is sealed and opened twice, once in one update and once in uneven pieces, through
 * run_in_pieces, which feeds a pass successive subspans and writes the output at the same offsets.
 * seal_in_pieces ends with the tag. open_in_pieces hands back the plaintext only when finish_open
 * accepts the tag. The tamper test flips one bit in each input in turn and expects nothing back.
 */
#include "vault/aes_gcm.hpp"

#include "core/hex_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tq {
namespace {

template <std::size_t Size>
std::array<unsigned char, Size> fixed_bytes(const char* hex) {
    // A hex string of the wrong length records a test failure instead of throwing; copy_n stops at
    // the smaller size, so a short or long string neither overreads nor overruns, and unfilled
    // bytes stay zero.
    const std::vector<unsigned char> bytes = bytes_from_hex(hex);
    std::array<unsigned char, Size> fixed{};
    EXPECT_EQ(bytes.size(), Size);
    std::copy_n(bytes.begin(), std::min(Size, bytes.size()), fixed.begin());
    return fixed;
}

struct GcmVector {
    const char* name;
    const char* key;
    const char* nonce;
    const char* associated_data;
    const char* plaintext;
    const char* ciphertext;
    const char* tag;
};

// AES-256 test cases 14, 15 and 16 of McGrew and Viega, "The Galois/Counter
// Mode of Operation (GCM)", the submission that NIST SP 800-38D standardises
// (the vectors NIST's CAVP GCM tests also reproduce).
const GcmVector gcm_vectors[] = {
    {"test case 14", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "",
     "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"test case 15", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888", "",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"test case 16", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
};

// Decodes hex into a std::string, so expected texts compare directly with the strings
// run_in_pieces returns.
std::string text_of(const char* hex) {
    const std::vector<unsigned char> bytes = bytes_from_hex(hex);
    return {bytes.begin(), bytes.end()};
}

// The sizes of the first pieces a pass is fed; the rest of the text follows
// as one more piece. The vault's texts pass in pieces too, so the vectors
// run both whole and in uneven pieces that start and end inside the cipher's
// 16-byte blocks and across them.
using Split = std::vector<std::size_t>;
// The uneven split cuts at offsets 1, 8, 24 and 41, each inside a 16-byte block, and its 16- and
// 17-byte pieces each cross a block boundary.
const Split splits[] = {{}, {1, 7, 16, 17}};

std::string run_in_pieces(GcmPass& pass, ByteView input, const Split& split) {
    // GCM output is exactly as long as its input, so the string is sized once and each update
    // writes at the offset it reads from.
    std::string output(input.size(), '\0');
    std::size_t done = 0;
    auto feed = [&](std::size_t size) {
        // Zero-size pieces are skipped, so an empty text makes no update call at all, whole or
        // split.
        if (size == 0) return;
        pass.update(input.subspan(done, size), reinterpret_cast<unsigned char*>(output.data()) + done);
        done += size;
    };
    // Each listed size is capped at what remains: the 60-byte text of test case 16 goes in as 1,
    // 7, 16, 17 and then 19 bytes.
    for (const std::size_t size : split) feed(std::min(size, input.size() - done));
    feed(input.size() - done);
    return output;
}

struct Sealed {
    std::string ciphertext;
    GcmTag tag;
};

Sealed seal_in_pieces(const GcmKey& key, const GcmNonce& nonce, ByteView associated_data, ByteView plaintext,
                      const Split& split) {
    GcmPass pass(GcmDirection::seal, key, nonce, associated_data);
    std::string ciphertext = run_in_pieces(pass, plaintext, split);
    return {std::move(ciphertext), pass.finish_seal()};
}

// The plaintext when the tag matches, else nothing.
std::optional<std::string> open_in_pieces(const GcmKey& key, const GcmNonce& nonce, ByteView associated_data,
                                          ByteView ciphertext, const GcmTag& tag, const Split& split) {
    GcmPass pass(GcmDirection::open, key, nonce, associated_data);
    std::string plaintext = run_in_pieces(pass, ciphertext, split);
    // The plaintext is already in the string before the tag check, and it is dropped unless
    // finish_open accepts the tag.
    if (!pass.finish_open(tag)) return std::nullopt;
    return plaintext;
}

TEST(AesGcm, MatchesTheGcmTestVectors) {
    for (const GcmVector& vector : gcm_vectors) {
        for (const Split& split : splits) {
            const auto key = fixed_bytes<gcm_key_bytes>(vector.key);
            const auto nonce = fixed_bytes<gcm_nonce_bytes>(vector.nonce);
            const std::vector<unsigned char> associated_data = bytes_from_hex(vector.associated_data);
            const std::string where = std::string(vector.name) + (split.empty() ? ", whole" : ", in uneven pieces");
            const Sealed sealed = seal_in_pieces(key, nonce, associated_data, bytes_from_hex(vector.plaintext), split);
            EXPECT_EQ(sealed.ciphertext, text_of(vector.ciphertext)) << where;
            EXPECT_EQ(hex_lower(sealed.tag), vector.tag) << where;

            const auto tag = fixed_bytes<gcm_tag_bytes>(vector.tag);
            const std::optional<std::string> opened =
                open_in_pieces(key, nonce, associated_data, bytes_from_hex(vector.ciphertext), tag, split);
            ASSERT_TRUE(opened.has_value()) << where;
            EXPECT_EQ(*opened, text_of(vector.plaintext)) << where;
        }
    }
}

TEST(AesGcm, OpensNothingWhenAnyInputChanged) {
    // Test case 16 is the only vector with associated data, so every input, that one included, has
    // bytes to flip.
    const GcmVector& vector = gcm_vectors[2];
    const auto key = fixed_bytes<gcm_key_bytes>(vector.key);
    const auto nonce = fixed_bytes<gcm_nonce_bytes>(vector.nonce);
    const auto tag = fixed_bytes<gcm_tag_bytes>(vector.tag);
    const std::vector<unsigned char> associated_data = bytes_from_hex(vector.associated_data);
    const std::vector<unsigned char> ciphertext = bytes_from_hex(vector.ciphertext);
    const Split& uneven = splits[1];

    // The lambda takes its argument by value, so each call flips the lowest bit of one byte in a
    // copy and leaves the originals for the other cases; indexes 11, 59 and 15 are the last bytes
    // of the nonce, ciphertext and tag.
    auto flipped = [](auto bytes, std::size_t at) {
        bytes[at] ^= 1;
        return bytes;
    };
    EXPECT_FALSE(open_in_pieces(flipped(key, 0), nonce, associated_data, ciphertext, tag, uneven));
    EXPECT_FALSE(open_in_pieces(key, flipped(nonce, 11), associated_data, ciphertext, tag, uneven));
    EXPECT_FALSE(open_in_pieces(key, nonce, flipped(associated_data, 3), ciphertext, tag, uneven));
    EXPECT_FALSE(open_in_pieces(key, nonce, associated_data, flipped(ciphertext, 59), tag, uneven));
    EXPECT_FALSE(open_in_pieces(key, nonce, associated_data, ciphertext, flipped(tag, 15), uneven));
}

}  // namespace
}  // namespace tq

#pragma once

#include <openssl/types.h>

#include <array>
#include <cstddef>
#include <memory>
#include <span>

namespace tq {

// AES-256-GCM with a 96-bit nonce and the full 128-bit tag.
inline constexpr std::size_t gcm_key_bytes = 32;
inline constexpr std::size_t gcm_nonce_bytes = 12;
inline constexpr std::size_t gcm_tag_bytes = 16;

using GcmKey = std::array<unsigned char, gcm_key_bytes>;
using GcmNonce = std::array<unsigned char, gcm_nonce_bytes>;
using GcmTag = std::array<unsigned char, gcm_tag_bytes>;
using ByteView = std::span<const unsigned char>;

// Whether a pass encrypts and computes the tag, or decrypts and checks it.
enum class GcmDirection { seal, open };

// One GCM pass over a text that comes in pieces, so that a text of a hundred
// megabytes is never held whole as both input and output. The associated
// data is fed when the pass starts. A decrypting pass's output is not
// authenticated until finish_open agrees: the caller keeps it to itself (and
// wipes it) until then.
class GcmPass {
public:
    GcmPass(GcmDirection direction, const GcmKey& key, const GcmNonce& nonce, ByteView associated_data);

    // Runs the cipher over the piece into output, which has the piece's size.
    void update(ByteView piece, unsigned char* output);
    // Encrypting: the tag over everything that passed.
    [[nodiscard]] GcmTag finish_seal();
    // Decrypting: whether the tag matches, compared in constant time.
    [[nodiscard]] bool finish_open(const GcmTag& tag);

private:
    struct Free {
        void operator()(EVP_CIPHER_CTX* context) const;
    };
    std::unique_ptr<EVP_CIPHER_CTX, Free> context_;
};

}  // namespace tq

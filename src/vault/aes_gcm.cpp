#include "vault/aes_gcm.hpp"

#include "core/failure.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>

namespace tq {
namespace {

int checked_length(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) fail("text too long for one cipher call");
    return static_cast<int>(size);
}

void check(int status, const char* step) {
    if (status != 1) fail(step);
}

// Fetched once and kept for the process: handed OpenSSL's built-in object
// (EVP_aes_256_gcm()), every use would look its implementation up again.
const EVP_CIPHER* aes_256_gcm() {
    static const EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    if (cipher == nullptr) fail("cipher unavailable");
    return cipher;
}

}  // namespace

void GcmPass::Free::operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }

// A cipher context set up for AES-256-GCM in one direction, with the
// associated data already fed.
GcmPass::GcmPass(GcmDirection direction, const GcmKey& key, const GcmNonce& nonce, ByteView associated_data)
    : context_(EVP_CIPHER_CTX_new()) {
    EVP_CIPHER_CTX* const cipher = context_.get();
    if (cipher == nullptr) fail("cannot allocate a cipher context");
    check(EVP_CipherInit_ex(cipher, aes_256_gcm(), nullptr, nullptr, nullptr, direction == GcmDirection::seal ? 1 : 0),
          "cipher init failed");
    check(EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr),
          "nonce length refused");
    check(EVP_CipherInit_ex(cipher, nullptr, nullptr, key.data(), nonce.data(), -1), "key setup failed");
    int unused = 0;
    check(EVP_CipherUpdate(cipher, nullptr, &unused, associated_data.data(), checked_length(associated_data.size())),
          "associated data refused");
}

void GcmPass::update(ByteView piece, unsigned char* output) {
    int written = 0;
    check(EVP_CipherUpdate(context_.get(), output, &written, piece.data(), checked_length(piece.size())),
          "cipher update failed");
}

// GCM's final step writes no bytes; it computes or checks the tag.
GcmTag GcmPass::finish_seal() {
    unsigned char no_output[1];
    int written = 0;
    check(EVP_CipherFinal_ex(context_.get(), no_output, &written), "cipher final failed");
    GcmTag tag{};
    check(EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()),
          "tag unavailable");
    return tag;
}

bool GcmPass::finish_open(const GcmTag& tag) {
    GcmTag expected = tag;
    check(EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(expected.size()), expected.data()),
          "tag refused");
    // The final step computes the tag and compares it with the expected one
    // in constant time (CRYPTO_memcmp inside OpenSSL's GCM finish).
    unsigned char no_output[1];
    int written = 0;
    return EVP_CipherFinal_ex(context_.get(), no_output, &written) == 1;
}

}  // namespace tq

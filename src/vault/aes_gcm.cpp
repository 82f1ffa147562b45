#include "vault/aes_gcm.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <utility>

#include "core/failure.hpp"
#include "core/wiped.hpp"

namespace tq {
namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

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

// A cipher context set up for AES-256-GCM in one direction, with the
// associated data already fed.
CipherContext start_gcm(bool encrypting, const GcmKey& key, const GcmNonce& nonce, ByteView associated_data) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) fail("cannot allocate a cipher context");
    check(EVP_CipherInit_ex(context.get(), aes_256_gcm(), nullptr, nullptr, nullptr, encrypting ? 1 : 0),
          "cipher init failed");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr),
          "nonce length refused");
    check(EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data(), -1), "key setup failed");
    int unused = 0;
    check(EVP_CipherUpdate(context.get(), nullptr, &unused, associated_data.data(),
                           checked_length(associated_data.size())),
          "associated data refused");
    return context;
}

// Runs the cipher over the input into output, which has the input's size.
void run_cipher(EVP_CIPHER_CTX* context, ByteView input, unsigned char* output) {
    int written = 0;
    check(EVP_CipherUpdate(context, output, &written, input.data(), checked_length(input.size())),
          "cipher update failed");
}

// GCM's final step writes no bytes; it computes or checks the tag.
[[nodiscard]] bool finish_cipher(EVP_CIPHER_CTX* context) {
    unsigned char no_output[1];
    int written = 0;
    return EVP_CipherFinal_ex(context, no_output, &written) == 1;
}

}  // namespace

GcmSealed gcm_seal(const GcmKey& key, const GcmNonce& nonce, ByteView associated_data, ByteView plaintext) {
    CipherContext context = start_gcm(true, key, nonce, associated_data);
    GcmSealed sealed{std::string(plaintext.size(), '\0'), {}};
    run_cipher(context.get(), plaintext, reinterpret_cast<unsigned char*>(sealed.ciphertext.data()));
    if (!finish_cipher(context.get())) fail("cipher final failed");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(sealed.tag.size()),
                              sealed.tag.data()),
          "tag unavailable");
    return sealed;
}

std::optional<std::string> gcm_open(const GcmKey& key, const GcmNonce& nonce, ByteView associated_data,
                                    ByteView ciphertext, const GcmTag& tag) {
    CipherContext context = start_gcm(false, key, nonce, associated_data);
    // Plaintext that has not been authenticated yet: wiped if it is dropped.
    Wiped<std::string> scratch(std::string(ciphertext.size(), '\0'));
    run_cipher(context.get(), ciphertext, reinterpret_cast<unsigned char*>(scratch->data()));
    GcmTag expected = tag;
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(expected.size()), expected.data()),
          "tag refused");
    // The final step computes the tag and compares it with the expected one
    // in constant time (CRYPTO_memcmp inside OpenSSL's GCM finish).
    if (!finish_cipher(context.get())) return std::nullopt;
    return scratch.release();
}

}  // namespace tq

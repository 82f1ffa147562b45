#include "vault/digests.hpp"

#include "core/failure.hpp"
#include "core/json_text.hpp"
#include "core/hex_text.hpp"

#include <openssl/evp.h>

#include <memory>

namespace tq {
namespace {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// One running digest computation.
class Digest {
public:
    explicit Digest(const EVP_MD* algorithm) : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_.get(), algorithm, nullptr) != 1) fail("digest init failed");
    }
    void feed(std::string_view bytes) {
        if (EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) fail("digest update failed");
    }
    [[nodiscard]] std::string finish_hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context_.get(), digest, &length) != 1) fail("digest final failed");
        return hex_lower(std::span<const unsigned char>(digest, length));
    }

private:
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context_;
};

// Fetched once and kept for the process: handed OpenSSL's built-in
// objects (EVP_sha256()), every digest would look its implementation up
// again.
const EVP_MD* fetched_digest(const EVP_MD* algorithm) {
    if (algorithm == nullptr) fail("digest unavailable");
    return algorithm;
}

const EVP_MD* sha256_algorithm() {
    static const EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    return fetched_digest(algorithm);
}

const EVP_MD* sha512_algorithm() {
    static const EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA2-512", nullptr);
    return fetched_digest(algorithm);
}

const Json& hash_elements(const Json& input) {
    if (!input.is_array()) fail("hash input is not an array");
    return input;
}

std::string text_digest_hex(const EVP_MD* algorithm, std::string_view text) {
    Digest digest(algorithm);
    digest.feed(text);
    return digest.finish_hex();
}

}  // namespace

std::string sha256_hex(std::string_view hash_input) {
    const Json input = parse_json(hash_input);
    Digest digest(sha256_algorithm());
    for (const Json& element : hash_elements(input)) {
        if (!element.is_string()) fail("sha256 input element is not a string");
        digest.feed(element.get_ref<const std::string&>());
    }
    return digest.finish_hex();
}

std::string sha512_hex(std::string_view hash_input) {
    const Json input = parse_json(hash_input);
    Digest digest(sha512_algorithm());
    for (const Json& element : hash_elements(input)) {
        if (element.is_string()) {
            digest.feed(element.get_ref<const std::string&>());
        } else if (element.is_array()) {
            for (const Json& inner : element) digest.feed(compact(inner));
        } else {
            fail("sha512 input element is neither a string nor an array");
        }
    }
    return digest.finish_hex();
}

std::string sha256_text_hex(std::string_view text) { return text_digest_hex(sha256_algorithm(), text); }

std::string sha512_text_hex(std::string_view text) { return text_digest_hex(sha512_algorithm(), text); }

}  // namespace tq

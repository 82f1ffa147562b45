/*
 * Computes SHA-256 and SHA-512 digests through OpenSSL's EVP interface and gives them as lowercase
 * hex. The Digest class owns one EVP_MD_CTX: each public function builds one, feeds it bytes one
 * or more times and finishes it. The JSON entry points parse their input and feed each array
 * element in order with no separator, so ["ab","c"] and ["a","bc"] give the same digest. Raw
 * digest bytes stay in wiped buffers.
 */
#include "vault/digests.hpp"

#include "core/failure.hpp"
#include "core/hex_text.hpp"
#include "core/json_text.hpp"
#include "core/wiped.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>

namespace tq {
namespace {

using DigestBytes = std::array<unsigned char, EVP_MAX_MD_SIZE>;

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// One running digest computation.
class Digest {
public:
    // A failed allocation and a refused algorithm end in the same failure, so a constructed Digest
    // always holds an initialised context.
    explicit Digest(const EVP_MD* algorithm) : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_.get(), algorithm, nullptr) != 1) fail("digest init failed");
    }
    void feed(std::string_view bytes) {
        if (EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) fail("digest update failed");
    }
    // The digest's bytes into room that the caller wipes (the digest of a
    // key is a key in its turn); their count.
    [[nodiscard]] std::size_t finish(DigestBytes& digest) {
        // OpenSSL reports the real length: 32 for SHA-256 and 64 for SHA-512. DigestBytes is sized
        // for the largest, EVP_MAX_MD_SIZE.
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1) fail("digest final failed");
        return length;
    }
    [[nodiscard]] std::string finish_hex() {
        // Only the first length bytes become hex, so SHA-256 gives 64 characters. The raw bytes
        // are wiped when digest goes out of scope.
        Wiped<DigestBytes> digest;
        const std::size_t length = finish(*digest);
        return hex_lower(std::span(digest->data(), length));
    }

private:
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context_;
};

// Fetched once and kept for the process: handed OpenSSL's built-in
// objects (EVP_sha256()), every digest would look its implementation up
// again.
const EVP_MD* fetched_digest(const EVP_MD* algorithm) {
    // Each caller's static is set only once, so a fetch that gave null is never retried and every
    // later call fails the same way.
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

// Returns its argument so that each loop checks the kind and iterates in one expression.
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
    const Json input = read_json_text(hash_input);
    Digest digest(sha256_algorithm());
    for (const Json& element : hash_elements(input)) {
        if (!element.is_string()) fail("sha256 input element is not a string");
        digest.feed(element.get_ref<const std::string&>());
    }
    return digest.finish_hex();
}

std::string sha512_hex(std::string_view hash_input) {
    const Json input = read_json_text(hash_input);
    Digest digest(sha512_algorithm());
    for (const Json& element : hash_elements(input)) {
        if (element.is_string()) {
            digest.feed(element.get_ref<const std::string&>());
        } else if (element.is_array()) {
            // Inner elements are fed as their compact JSON texts without the brackets or commas,
            // so ["a",[2,"x"]] feeds a, then 2, then "x" with its quotes.
            for (const Json& inner : element) digest.feed(compact(inner));
        } else {
            fail("sha512 input element is neither a string nor an array");
        }
    }
    return digest.finish_hex();
}

std::string sha256_text_hex(std::string_view text) { return text_digest_hex(sha256_algorithm(), text); }

void sha256_hex_prefix(std::string_view text, std::span<unsigned char> prefix) {
    constexpr std::size_t sha256_hex_characters = 64;
    // Checked before hashing. A prefix of 32 receives the first 32 hex characters, the text of the
    // digest's first 16 bytes.
    if (prefix.size() > sha256_hex_characters) fail("a SHA-256 hex text has 64 characters");
    Digest digest(sha256_algorithm());
    digest.feed(text);
    Wiped<DigestBytes> bytes;
    const std::size_t length = digest.finish(*bytes);
    // The hex goes into a fixed wiped buffer twice the largest digest size instead of a
    // std::string, so its only lasting copy is prefix.
    Wiped<std::array<char, std::size_t{2} * EVP_MAX_MD_SIZE>> hex;
    write_hex_lower(std::span(bytes->data(), length), hex->data());
    std::copy_n(hex->begin(), prefix.size(), prefix.begin());
}

std::string sha512_byte_lists_hex(std::span<const std::span<const unsigned char>> lists) {
    Digest digest(sha512_algorithm());
    // Room for the longest decimal text of a byte, wiped when dropped.
    Wiped<std::array<char, 3>> decimal;
    for (const std::span<const unsigned char> list : lists) {
        for (const unsigned char byte : list) {
            // to_chars writes one to three digits and no terminator, and end marks how many: 7
            // feeds "7" and 250 feeds "250".
            const char* end = std::to_chars(decimal->data(), decimal->data() + decimal->size(), byte).ptr;
            digest.feed(std::string_view(decimal->data(), static_cast<std::size_t>(end - decimal->data())));
        }
    }
    return digest.finish_hex();
}

std::string sha512_text_hex(std::string_view text) { return text_digest_hex(sha512_algorithm(), text); }

}  // namespace tq

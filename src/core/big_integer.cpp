#include "core/big_integer.hpp"

#include "core/failure.hpp"
#include "core/wiped.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tq {
namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char c) { return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The digits of a decimal text with its sign and underscores removed, the
// sign kept as a leading "-" for GMP, in room taken at once for the text
// and GMP's terminating zero.
void plain_decimal_digits(std::string_view text, std::string& digits) {
    digits.reserve(text.size() + 1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        if (text.front() == '-') digits.push_back('-');
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '_') fail("not a decimal text");
    for (const char c : text) {
        if (c == '_') continue;
        if (!is_decimal_digit(c)) fail("not a decimal text");
        digits.push_back(c);
    }
}

// GMP's memory, wiped before it goes back: big integers carry key material
// (masks, piece numbers, derived passwords), and GMP frees and moves limbs
// on its own while it computes.
void* wiping_reallocate(void* old_memory, std::size_t old_size, std::size_t new_size) {
    void* memory = std::malloc(new_size);
    if (memory == nullptr) std::abort();
    std::memcpy(memory, old_memory, std::min(old_size, new_size));
    OPENSSL_cleanse(old_memory, old_size);
    std::free(old_memory);
    return memory;
}

void wiping_free(void* memory, std::size_t size) {
    OPENSSL_cleanse(memory, size);
    std::free(memory);
}

// Installed before main runs, ahead of any big integer.
const bool gmp_memory_wiped = [] {
    mp_set_memory_functions(nullptr, wiping_reallocate, wiping_free);
    return true;
}();

}  // namespace

BigInteger::BigInteger() { mpz_init(value_); }

BigInteger::BigInteger(unsigned long value) { mpz_init_set_ui(value_, value); }

BigInteger::BigInteger(const BigInteger& other) { mpz_init_set(value_, other.value_); }

BigInteger::BigInteger(BigInteger&& other) noexcept : BigInteger() { mpz_swap(value_, other.value_); }

BigInteger& BigInteger::operator=(const BigInteger& other) {
    mpz_set(value_, other.value_);
    return *this;
}

BigInteger& BigInteger::operator=(BigInteger&& other) noexcept {
    mpz_swap(value_, other.value_);
    return *this;
}

BigInteger::~BigInteger() { mpz_clear(value_); }

// The texts GMP reads are copied so that they end in a zero; the copies of
// secrets (hashes, piece numbers) are wiped with the rest.
BigInteger BigInteger::from_decimal(std::string_view text) {
    Wiped<std::string> digits;
    plain_decimal_digits(text, *digits);
    BigInteger result;
    if (mpz_set_str(result.value_, digits->c_str(), 10) != 0) fail("not a decimal text");
    return result;
}

BigInteger BigInteger::from_hex(std::string_view text) {
    // GMP would skip white space and take a sign; neither belongs in hex text.
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_hex_digit)) fail("not a hex text");
    const Wiped<std::string> digits{std::string(text)};
    BigInteger result;
    if (mpz_set_str(result.value_, digits->c_str(), 16) != 0) fail("not a hex text");
    return result;
}

std::string BigInteger::decimal() const {
    // Room for every digit, a sign and the terminating zero.
    std::string text(mpz_sizeinbase(value_, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, value_);
    text.resize(text.find('\0'));
    return text;
}

std::vector<unsigned char> BigInteger::magnitude_bytes() const {
    if (mpz_sgn(value_) == 0) return {0};
    std::vector<unsigned char> bytes((mpz_sizeinbase(value_, 2) + 7) / 8);
    size_t written = 0;
    mpz_export(bytes.data(), &written, -1, 1, 0, 0, value_);
    bytes.resize(written);
    return bytes;
}

BigInteger& BigInteger::operator^=(const BigInteger& other) {
    mpz_xor(value_, value_, other.value_);
    return *this;
}

}  // namespace tq

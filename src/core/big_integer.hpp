#pragma once

#include <gmp.h>

#include <compare>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// A signed integer of unbounded size on a GMP value.
class BigInteger {
public:
    BigInteger();
    explicit BigInteger(unsigned long value);
    BigInteger(const BigInteger& other);
    BigInteger(BigInteger&& other) noexcept;
    BigInteger& operator=(const BigInteger& other);
    BigInteger& operator=(BigInteger&& other) noexcept;
    ~BigInteger();

    // An optional single "-" or "+", then decimal digits among which
    // underscores are skipped. Fails on no digit at all, an underscore at
    // the start or right after the sign, and any other character.
    [[nodiscard]] static BigInteger from_decimal(std::string_view text);

    // Hex digits only (either case), at least one; no sign, no spaces.
    [[nodiscard]] static BigInteger from_hex(std::string_view text);

    // Base 10, "-" for a negative value, "0" for zero, no leading zeros.
    [[nodiscard]] std::string decimal() const;

    // The little-endian bytes of the magnitude without trailing zero bytes;
    // zero gives the single byte 0. The sign is not encoded.
    [[nodiscard]] std::vector<unsigned char> magnitude_bytes() const;

    // Exclusive or on the two's-complement forms of unbounded width.
    BigInteger& operator^=(const BigInteger& other);
    [[nodiscard]] friend BigInteger operator^(BigInteger left, const BigInteger& right) { return left ^= right; }

    [[nodiscard]] friend bool operator==(const BigInteger& left, const BigInteger& right) {
        return mpz_cmp(left.value_, right.value_) == 0;
    }
    [[nodiscard]] friend std::strong_ordering operator<=>(const BigInteger& left, const BigInteger& right) {
        return mpz_cmp(left.value_, right.value_) <=> 0;
    }

private:
    mpz_t value_;
};

}  // namespace tq

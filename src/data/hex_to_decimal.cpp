#include "data/hex_to_decimal.hpp"

#include "core/failure.hpp"

#include <gmp.h>

#include <algorithm>
#include <cctype>

namespace tq {
namespace {

// Owns one GMP integer.
class GmpInteger {
public:
    GmpInteger() { mpz_init(value_); }
    GmpInteger(const GmpInteger&) = delete;
    GmpInteger& operator=(const GmpInteger&) = delete;
    ~GmpInteger() { mpz_clear(value_); }
    [[nodiscard]] mpz_ptr get() { return value_; }

private:
    mpz_t value_;
};

bool all_hex_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

std::string hex_to_decimal(std::string_view hex) {
    // GMP skips white space and takes a sign, so the digits are checked first.
    if (!all_hex_digits(hex)) fail("not a hex number");
    GmpInteger number;
    if (mpz_set_str(number.get(), std::string(hex).c_str(), 16) != 0) fail("not a hex number");
    std::string decimal(mpz_sizeinbase(number.get(), 10) + 2, '\0');
    mpz_get_str(decimal.data(), 10, number.get());
    decimal.resize(decimal.find('\0'));
    return decimal;
}

}  // namespace tq

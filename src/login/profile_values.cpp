/*
 * Reads values from a login profile's JSON: masks as decimal numbers and the salt input as compact
 * JSON text.
 */
#include "login/profile_values.hpp"

#include <string_view>

namespace tq {

BigInteger read_mask(const Json& profile, const std::string& key) {
    const std::string text = compact(key_or_null(profile, key));
    // The string "123" compacts with its quotes and the number 123 without them; stripping the
    // quotes leaves 123 either way.
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == '"') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == '"') digits.remove_suffix(1);
    return BigInteger::from_decimal(digits);
}

std::string salt_input(const Json& profile) { return compact(key_or_null(profile, "sa")); }

}  // namespace tq

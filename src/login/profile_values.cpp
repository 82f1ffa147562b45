#include "login/profile_values.hpp"

#include <string_view>

namespace tq {

Json profile_value(const Json& profile, const std::string& key) {
    if (!profile.is_object()) return nullptr;
    const auto found = profile.find(key);
    return found == profile.end() ? Json(nullptr) : *found;
}

BigInteger read_mask(const Json& profile, const std::string& key) {
    const std::string text = compact(profile_value(profile, key));
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == '"') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == '"') digits.remove_suffix(1);
    return BigInteger::from_decimal(digits);
}

std::string salt_input(const Json& profile) { return compact(profile_value(profile, "sa")); }

}  // namespace tq

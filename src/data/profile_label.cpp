/*
 * Finds the name and picture the profile list gives one account id. It reads every entry of
 * "accounts" without stopping, so a later match overrides an earlier one.
 */
#include "data/profile_label.hpp"

namespace tq {
namespace {

std::string text_or_empty(const Json& entry, const char* key) {
    const Json& value = key_or_null(entry, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

bool has_id(const Json& entry, const std::string& id) {
    const Json& value = key_or_null(entry, "id");
    return value.is_string() && value.get_ref<const std::string&>() == id;
}

}  // namespace

ProfileLabel profile_label(const Json& profile_list, const std::string& id) {
    ProfileLabel label;
    const Json& accounts = key_or_null(profile_list, "accounts");
    if (!accounts.is_array()) return label;
    for (const Json& entry : accounts) {
        // With no break, entries {"id":"a","name":"x"} then {"id":"a","name":"y"} give the name
        // "y".
        if (has_id(entry, id)) label = {text_or_empty(entry, "name"), text_or_empty(entry, "image")};
    }
    return label;
}

}  // namespace tq

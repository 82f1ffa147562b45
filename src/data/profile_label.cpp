#include "data/profile_label.hpp"

namespace tq {
namespace {

std::string text_or_empty(const Json& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool has_id(const Json& entry, const std::string& id) {
    if (!entry.is_object()) return false;
    const auto found = entry.find("id");
    return found != entry.end() && found->is_string() && found->get_ref<const std::string&>() == id;
}

}  // namespace

ProfileLabel profile_label(const Json& profile_list, const std::string& id) {
    ProfileLabel label;
    if (!profile_list.is_object()) return label;
    const auto accounts = profile_list.find("accounts");
    if (accounts == profile_list.end() || !accounts->is_array()) return label;
    for (const Json& entry : *accounts) {
        if (has_id(entry, id)) label = {text_or_empty(entry, "name"), text_or_empty(entry, "image")};
    }
    return label;
}

}  // namespace tq

#include "core/json_values.hpp"

#include "core/failure.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <memory>

namespace tq {
namespace {

// What the loose look-ups give for a value that is not there.
const Json null_value;

}  // namespace

bool is_true(const Json& value) { return value.is_boolean() && value.get<bool>(); }

bool is_integer(const Json& value) { return value.is_number_integer() || value.is_number_unsigned(); }

void ordered_set(Json& object, const std::string& key, Json value) { object[key] = std::move(value); }

void ordered_remove(Json& object, const std::string& key) {
    if (!object.is_object()) return;
    auto& members = object.get_ref<Json::object_t&>();
    const auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
    if (found == members.end()) return;
    if (found == std::prev(members.end())) {
        members.pop_back();
        return;
    }
    // A member's key is const, so the freed slot is built anew from the last
    // member, the way the library's own erase does it. The key is copied
    // before anything changes; what follows only moves and cannot throw.
    std::string last_key = members.back().first;
    Json last_value = std::move(members.back().second);
    members.pop_back();
    std::destroy_at(std::addressof(*found));
    std::construct_at(std::addressof(*found), std::move(last_key), std::move(last_value));
}

const Json& member(const Json& object, const std::string& key) {
    if (!object.is_object()) fail("not an object");
    auto found = object.find(key);
    if (found == object.end()) fail("missing key " + key);
    return *found;
}

const std::string& string_member(const Json& object, const std::string& key) {
    const Json& value = member(object, key);
    if (!value.is_string()) fail("not a string: " + key);
    return value.get_ref<const std::string&>();
}

const Json& key_or_null(const Json& value, const std::string& key) {
    if (!value.is_object()) return null_value;
    const auto found = value.find(key);
    return found == value.end() ? null_value : *found;
}

const Json& element_or_null(const Json& value, std::size_t index) {
    if (!value.is_array() || index >= value.size()) return null_value;
    return value[index];
}

bool entry_has_id(const Json& entry, const std::string& id) {
    const Json& value = key_or_null(entry, "id");
    return value.is_string() && value.get_ref<const std::string&>() == id;
}

bool vault_is_sealed(const Json& profile) {
    const Json& set = key_or_null(profile, "set");
    if (!set.is_boolean()) fail("set is not a boolean");
    return set.get<bool>();
}

namespace {

// Shortest round-trip digits of a double in plain decimal notation, always
// with a decimal point so that it reads as a fractional number.
std::string float_text(double value) {
    char buffer[512];
    auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed);
    std::string text(buffer, error == std::errc{} ? end : buffer);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::string kind_word(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string: return "string " + value.dump();
    case Json::value_t::array: return "sequence";
    default: return "map";
    }
}

}  // namespace tq

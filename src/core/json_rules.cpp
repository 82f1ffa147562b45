#include "core/json_rules.hpp"

#include "core/failure.hpp"
#include "core/large_text.hpp"
#include "core/quick_json.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <memory>

namespace tq {
namespace {

// What the loose look-ups give for a value that is not there.
const Json null_value;

// A string in quotes. Any other text (escapes, UTF-8, and the refusal of
// text that is not UTF-8) is left to the library's serializer, so the
// result is the library's compact text byte for byte.
void append_string(std::string& text, const std::string& value) {
    if (plain_json_text_length(value) != value.size()) {
        text += Json(value).dump();
        return;
    }
    text.push_back('"');
    text += value;
    text.push_back('"');
}

template <class Integer>
void append_decimal(std::string& text, Integer value) {
    char digits[24];
    text.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

// The compact text's length as far as it is cheap to know: exact for
// structure and plain texts, a fair guess for numbers and escaped texts.
// The text is then laid out once instead of growing by doubling, which for
// a record of megabytes costs copies and fresh pages.
std::size_t compact_length_guess(const Json& value) {
    constexpr std::size_t number_guess = 20;
    switch (value.type()) {
    case Json::value_t::object: {
        std::size_t length = 2 + value.size();
        for (const auto& [key, member_value] : value.get_ref<const Json::object_t&>()) {
            length += key.size() + 3 + compact_length_guess(member_value);
        }
        return length;
    }
    case Json::value_t::array: {
        std::size_t length = 2 + value.size();
        for (const Json& element : value.get_ref<const Json::array_t&>()) length += compact_length_guess(element);
        return length;
    }
    case Json::value_t::string: return value.get_ref<const std::string&>().size() + 2;
    case Json::value_t::boolean: return 5;
    case Json::value_t::null: return 4;
    default: return number_guess;
    }
}

}  // namespace

Json parse_json(std::string_view text) { return read_json_text(text); }

void append_compact(std::string& text, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        text.push_back('{');
        const char* separator = "";
        for (const auto& [key, member_value] : value.get_ref<const Json::object_t&>()) {
            text += separator;
            separator = ",";
            append_string(text, key);
            text.push_back(':');
            append_compact(text, member_value);
        }
        text.push_back('}');
        return;
    }
    case Json::value_t::array: {
        text.push_back('[');
        const char* separator = "";
        for (const Json& element : value.get_ref<const Json::array_t&>()) {
            text += separator;
            separator = ",";
            append_compact(text, element);
        }
        text.push_back(']');
        return;
    }
    case Json::value_t::string: append_string(text, value.get_ref<const std::string&>()); return;
    case Json::value_t::number_integer: append_decimal(text, value.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: append_decimal(text, value.get<std::uint64_t>()); return;
    case Json::value_t::boolean: text += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::null: text += "null"; return;
    default: text += value.dump();
    }
}

std::string compact(const Json& value) {
    std::string text;
    reserve_large_text(text, compact_length_guess(value));
    append_compact(text, value);
    return text;
}
Json parse_object(std::string_view text) {
    Json value = parse_json(text);
    if (!value.is_object()) fail("not a JSON object");
    return value;
}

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

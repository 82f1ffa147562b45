#include "core/json_rules.hpp"

#include "core/failure.hpp"

#include <charconv>
#include <iterator>

namespace tq {
namespace {

// What the loose look-ups give for a value that is not there.
const Json null_value;

// Counts the brackets outside strings; for a text that is valid JSON that is
// exactly its nesting, and any other text fails to parse anyway.
bool nesting_within(std::string_view text, std::size_t deepest) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace

Json parse_json(std::string_view text) {
    if (!nesting_within(text, deepest_json_nesting)) fail("JSON nested too deeply");
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) fail("malformed JSON");
    return value;
}

Json parse_object(std::string_view text) {
    Json value = parse_json(text);
    if (!value.is_object()) fail("not a JSON object");
    return value;
}

std::string compact(const Json& value) { return value.dump(); }

bool is_true(const Json& value) { return value.is_boolean() && value.get<bool>(); }

bool is_integer(const Json& value) { return value.is_number_integer() || value.is_number_unsigned(); }

void ordered_set(Json& object, const std::string& key, Json value) { object[key] = std::move(value); }

void ordered_remove(Json& object, const std::string& key) {
    if (!object.is_object() || !object.contains(key)) return;
    const std::string last_key = std::prev(object.end()).key();
    Json rebuilt = Json::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == key) {
            if (last_key != key) rebuilt[last_key] = std::move(object[last_key]);
        } else if (it.key() != last_key) {
            rebuilt[it.key()] = std::move(it.value());
        }
    }
    object = std::move(rebuilt);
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

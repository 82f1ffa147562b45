#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// The rules records follow on JSON values: kinds, ordered keys, look-ups,
// and the kind words of argument errors. Text in and out is json_text.

namespace tq {

// Every record keeps its keys in insertion order.
using Json = nlohmann::ordered_json;

// The deepest nesting of arrays and objects that read_json_text takes. Writing,
// copying and comparing a value recurse once per level, so a text nested a
// few hundred thousand levels deep would overflow a thread's stack.
inline constexpr std::size_t deepest_json_nesting = 128;

// Only the JSON boolean true counts as true.
[[nodiscard]] bool is_true(const Json& value);

// An integer written without fraction or exponent; 1.0 and "1" are not.
[[nodiscard]] bool is_integer(const Json& value);

// Sets a key: an existing key keeps its place, a new one is appended.
void ordered_set(Json& object, const std::string& key, Json value);

// Removes a key by moving the object's last key into the freed place.
void ordered_remove(Json& object, const std::string& key);

// The member named key, or fails when the value is no object or lacks it.
[[nodiscard]] const Json& member(const Json& object, const std::string& key);

// A string member's text, or fails.
[[nodiscard]] const std::string& string_member(const Json& object, const std::string& key);

// Look-ups that never fail: a value that is not an object (or array), or
// lacks the key (or index), gives null. Records copy such values as null.
[[nodiscard]] const Json& key_or_null(const Json& value, const std::string& key);
[[nodiscard]] const Json& element_or_null(const Json& value, std::size_t index);

// True when the entry's "id" is a string equal to the id; an entry of any
// other shape names nothing, and never fails.
[[nodiscard]] bool entry_has_id(const Json& entry, const std::string& id);

// Whether a profile's vault is sealed: its "set" is false while
// credentials.json holds the plain record the defaults wrote and becomes true
// with the first login's encryption, in one paired replacement. Fails when
// "set" is no boolean, as the login does: the vault's state is unknown.
[[nodiscard]] bool vault_is_sealed(const Json& profile);

// Describes a value the way argument errors name what they found:
// "null", "boolean `true`", "integer `64`", "floating point `1.5`",
// "string \"x\"", "sequence" or "map".
[[nodiscard]] std::string kind_word(const Json& value);

}  // namespace tq

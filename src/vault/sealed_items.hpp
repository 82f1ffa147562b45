#pragma once

#include <string_view>

#include "core/json_rules.hpp"
#include "platform/random_source.hpp"

namespace tq {

// In a list of items, replaces every item whose "secure" is "1" by the
// SealedEntry [ciphertext, initialisation text, tag, length] of its compact
// JSON text, at the same position. An item without a string "secure" ends
// the command; a value that is not a list is left alone.
void seal_entry(Json& list, std::string_view secure_key, RandomSource& random);

// The inverse: every element of the list that is an array is opened back
// into the item it sealed; other elements stay.
void open_entry(Json& list, std::string_view secure_key);

}  // namespace tq

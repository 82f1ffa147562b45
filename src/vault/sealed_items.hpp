#pragma once

#include "platform/random_source.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

// Appends the compact text of a record's value (its text inside `depth`
// arrays and objects) with, when it is a list, every item whose "secure" is
// "1" replaced at its position by the SealedEntry [ciphertext,
// initialisation text, tag, length] of its compact JSON text. An item
// without a string "secure" ends the command; a value that is not a list is
// written as it is.
void seal_entry(std::string_view list, std::size_t depth, std::string& out, std::string_view secure_key,
                RandomSource& random);

// The inverse: every element of the list that is an array is opened back
// into the item it sealed; other elements stay.
void open_entry(std::string_view list, std::size_t depth, std::string& out, std::string_view secure_key);

}  // namespace tq

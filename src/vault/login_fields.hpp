#pragma once

#include "core/json_text.hpp"
#include "platform/random_source.hpp"

#include <array>
#include <string_view>

namespace tq {

// The password fields of a stored login, in the order they are sealed and
// restored; the first four are integers, the last four strings.
inline constexpr std::array<const char*, 8> password_fields = {
    "passLength", "passLengthOld", "complexity", "complexityOld", "pass", "passOld", "salt", "saltOld"};

// Replaces the password fields of a login object by "encrypted", the sealed
// list of their values. Setting "encrypted" keeps or appends its place; each
// removal then moves the last key into the freed place. A login that reading
// would refuse ends the command before anything is sealed: a value that is
// not an object, or a field that is missing or of a kind reading does not
// restore.
void seal_login_fields(Json& login, std::string_view secure_key, RandomSource& random);

// The inverse: removes "encrypted" and appends the eight fields in order.
// Anything but an integer that fits 64 signed bits for the first four, or a
// string for the last four, ends the command.
void open_login_fields(Json& login, std::string_view secure_key);

}  // namespace tq

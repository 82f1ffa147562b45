#pragma once

#include "core/big_integer.hpp"
#include "core/json_rules.hpp"

#include <string>

namespace tq {

// A mask ("mask_one", "mask_two"): the compact JSON text of the value with
// every leading and trailing double quote removed, read as a decimal text,
// so that the string "123" and the number 123 read alike. A missing value
// (text null) or anything but a decimal text fails.
[[nodiscard]] BigInteger read_mask(const Json& profile, const std::string& key);

// The first Argon2id salt: the compact JSON text of "sa". The stored salt
// keeps its JSON quotes; every existing vault depends on it.
[[nodiscard]] std::string salt_input(const Json& profile);

}  // namespace tq

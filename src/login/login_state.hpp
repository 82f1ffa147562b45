#pragma once

#include "core/big_integer.hpp"
#include "login/login_keys.hpp"
#include "login/login_material.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

// The compact JSON list of the piece list's decimal texts, e.g. ["12","345"].
[[nodiscard]] std::string full_chunk_text(const std::vector<BigInteger>& full_chunk);

// The record kept in Storage slot 3 after a login: {"hash_one_done",
// "hash_two_done", "hash_one_origin": decimal texts, "full_chunk": the list
// text above as one string, "iterations": the piece length}, compact.
[[nodiscard]] std::string login_state_text(const LoginKeys& keys, const LoginMaterial& material);

// Each number's decimal text, in order.
[[nodiscard]] std::vector<std::string> bigints_to_decimal(const std::vector<BigInteger>& numbers);

// Each text read as a decimal text, in order; one that is not fails.
[[nodiscard]] std::vector<BigInteger> decimal_to_bigints(const std::vector<std::string>& texts);

// Readers of a login_state's keys; a missing key or another form fails.
// "full_chunk": a text holding a JSON list of decimal texts, read in order.
[[nodiscard]] std::vector<BigInteger> read_full_chunk(const Json& state);
// "iterations": a non-negative integer, of which the low 32 bits count.
[[nodiscard]] std::uint32_t read_iterations(const Json& state);
// The login material the state keeps: "hash_one_origin" (a decimal text),
// "full_chunk" and "iterations". It does not depend on the masks.
[[nodiscard]] LoginMaterial read_login_material(const Json& state);

}  // namespace tq

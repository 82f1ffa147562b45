#pragma once

#include "core/big_integer.hpp"
#include "core/json_text.hpp"
#include "login/login_material.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// The login_state record is the login's secret: its hashes and piece
// numbers derive every key. Its texts are written and read in room taken at
// once and wiped when dropped, so that no copy of them is left behind.

// The compact JSON list of the piece list's decimal texts, e.g. ["12","345"].
[[nodiscard]] std::string full_chunk_text(const std::vector<BigInteger>& full_chunk);

// The record kept in Storage slot 3 after a login: {"hash_one_done",
// "hash_two_done", "hash_one_origin": decimal texts, "full_chunk": the list
// text above as one string, "iterations": the piece length}, compact.
[[nodiscard]] std::string login_state_text(const BigInteger& hash_one_done, const BigInteger& hash_two_done,
                                           const LoginMaterial& material);

// Each number's decimal text, in order.
[[nodiscard]] std::vector<std::string> bigints_to_decimal(const std::vector<BigInteger>& numbers);

// Each text read as a decimal text, in order; one that is not fails.
[[nodiscard]] std::vector<BigInteger> decimal_to_bigints(const std::vector<std::string>& texts);

// Reads the keys of a login_state text, which it reads in place and which
// must outlive it; one that is no JSON object, a missing key or one of
// another form fails.
class LoginStateReader {
public:
    explicit LoginStateReader(std::string_view text);

    // "hash_one_done" or "hash_two_done", read as a mask is: a string's text
    // or a number's, as a decimal text.
    [[nodiscard]] BigInteger hash(std::string_view key) const;
    // "full_chunk": a text holding a JSON list of decimal texts, read in
    // order.
    [[nodiscard]] std::vector<BigInteger> full_chunk() const;
    // "iterations": a non-negative integer, of which the low 32 bits count.
    [[nodiscard]] std::uint32_t iterations() const;
    // The login material the state keeps: "hash_one_origin" (a decimal
    // text), "full_chunk" and "iterations". It does not depend on the masks.
    [[nodiscard]] LoginMaterial material() const;

private:
    [[nodiscard]] std::string_view value(std::string_view key) const;

    std::vector<JsonMember> members_;
};

}  // namespace tq

#include "login/login_state.hpp"

#include "core/failure.hpp"
#include "core/json_text.hpp"

namespace tq {

std::string full_chunk_text(const std::vector<BigInteger>& full_chunk) {
    return compact(Json(bigints_to_decimal(full_chunk)));
}

std::string login_state_text(const LoginKeys& keys, const LoginMaterial& material) {
    Json state = Json::object();
    ordered_set(state, "hash_one_done", keys.hash_one_done.decimal());
    ordered_set(state, "hash_two_done", keys.hash_two_done.decimal());
    ordered_set(state, "hash_one_origin", material.hash_one_origin.decimal());
    ordered_set(state, "full_chunk", full_chunk_text(material.full_chunk));
    ordered_set(state, "iterations", material.piece_length);
    return compact(state);
}

std::vector<std::string> bigints_to_decimal(const std::vector<BigInteger>& numbers) {
    std::vector<std::string> texts;
    texts.reserve(numbers.size());
    for (const BigInteger& number : numbers) texts.push_back(number.decimal());
    return texts;
}

std::vector<BigInteger> decimal_to_bigints(const std::vector<std::string>& texts) {
    std::vector<BigInteger> numbers;
    numbers.reserve(texts.size());
    for (const std::string& text : texts) numbers.push_back(BigInteger::from_decimal(text));
    return numbers;
}

std::vector<BigInteger> read_full_chunk(const Json& state) {
    const Json list = parse_json(string_member(state, "full_chunk"));
    if (!list.is_array()) fail("full_chunk holds no list");
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (const Json& text : list) {
        if (!text.is_string()) fail("full_chunk holds a value that is not a text");
        texts.push_back(text.get<std::string>());
    }
    return decimal_to_bigints(texts);
}

std::uint32_t read_iterations(const Json& state) {
    const Json& iterations = member(state, "iterations");
    if (!iterations.is_number_unsigned()) fail("iterations is not a non-negative integer");
    return static_cast<std::uint32_t>(iterations.get<std::uint64_t>());
}

LoginMaterial read_login_material(const Json& state) {
    return {.full_chunk = read_full_chunk(state),
            .hash_one_origin = BigInteger::from_decimal(string_member(state, "hash_one_origin")),
            .piece_length = read_iterations(state)};
}

}  // namespace tq

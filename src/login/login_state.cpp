#include "login/login_state.hpp"

#include "core/json_rules.hpp"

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

}  // namespace tq

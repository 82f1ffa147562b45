/*
 * Converts lists of big integers to and from their decimal texts, element by element and in order;
 * each function reserves its output size first.
 */
#include "login/decimal_lists.hpp"

namespace tq {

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

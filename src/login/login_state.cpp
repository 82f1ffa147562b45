/*
 * Turns a login's hashes and material into the compact login_state JSON record and reads one back.
 * login_state_text gets the list text from full_chunk_text, escapes its quotes and nests it as one
 * string value. LoginStateReader parses the object's members once in its constructor, and its
 * readers then pick values out of them by key; full_chunk undoes the nesting by reading the string
 * first and then its array. Intermediate decimal texts sit in Wiped buffers, and the output
 * strings reserve room before they are built.
 */
#include "login/login_state.hpp"

#include "core/failure.hpp"
#include "core/wiped.hpp"

#include <algorithm>

namespace tq {
namespace {

// The record's keys and punctuation around its five values, in order.
constexpr std::string_view state_keys_and_punctuation =
    R"({"hash_one_done":"","hash_two_done":"","hash_one_origin":"","full_chunk":"","iterations":})";

// A decimal text read from the JSON string a value holds.
BigInteger decimal_string(std::string_view value) {
    // The unescaped text lands in a wiped buffer, so the decoded digits do not outlive the parse.
    Wiped<std::string> text;
    read_json_string(value, *text);
    return BigInteger::from_decimal(*text);
}

}  // namespace

std::string full_chunk_text(const std::vector<BigInteger>& full_chunk) {
    const Wiped<std::vector<std::string>> texts(bigints_to_decimal(full_chunk));
    // Two brackets plus, for each number, its digits, two quotes and a comma: at least the final
    // length, so the text never has to grow.
    std::size_t length = 2;
    for (const std::string& number : *texts) length += number.size() + 3;
    std::string text;
    text.reserve(length);
    text.push_back('[');
    for (const std::string& number : *texts) {
        // Anything past the opening bracket means a number is already written, so every number but
        // the first is preceded by a comma.
        if (text.size() > 1) text.push_back(',');
        text.push_back('"');
        text += number;
        text.push_back('"');
    }
    text.push_back(']');
    return text;
}

// Laid down in room taken at once: a text that grew would leave its
// shorter copies behind. The list text's quotes are escaped as the compact
// writer escapes them; nothing else in it needs an escape.
std::string login_state_text(const BigInteger& hash_one_done, const BigInteger& hash_two_done,
                             const LoginMaterial& material) {
    const Wiped<std::string> one(hash_one_done.decimal());
    const Wiped<std::string> two(hash_two_done.decimal());
    const Wiped<std::string> origin(material.hash_one_origin.decimal());
    const Wiped<std::string> list(full_chunk_text(material.full_chunk));
    const std::string iterations = std::to_string(material.piece_length);
    // Each quote in the list gets one backslash below, so the quote count is exactly how much the
    // list grows inside the record; with the keys and punctuation text this reserve is the
    // record's exact length.
    const auto quotes = static_cast<std::size_t>(std::count(list->begin(), list->end(), '"'));
    std::string text;
    text.reserve(state_keys_and_punctuation.size() + one->size() + two->size() + origin->size() + list->size() +
                 quotes + iterations.size());
    text += R"({"hash_one_done":")";
    text += *one;
    text += R"(","hash_two_done":")";
    text += *two;
    text += R"(","hash_one_origin":")";
    text += *origin;
    text += R"(","full_chunk":")";
    // For a list ["12"] this writes [\"12\"], which makes the whole list one JSON string value.
    for (const char c : *list) {
        if (c == '"') text.push_back('\\');
        text.push_back(c);
    }
    text += R"(","iterations":)";
    text += iterations;
    text.push_back('}');
    return text;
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

LoginStateReader::LoginStateReader(std::string_view text) : members_(read_object_members(text)) {}

std::string_view LoginStateReader::value(std::string_view key) const {
    // If a key occurs twice, the first member found is the one read.
    const auto found =
        std::find_if(members_.begin(), members_.end(), [key](const JsonMember& member) { return member.key == key; });
    if (found == members_.end()) fail("login_state lacks a key");
    return found->value;
}

BigInteger LoginStateReader::hash(std::string_view key) const {
    const std::string_view text = value(key);
    // A bare number is its own decimal text; a quoted value is unescaped first, so 123 and "123"
    // read alike.
    if (!text.starts_with('"')) return BigInteger::from_decimal(text);
    return decimal_string(text);
}

std::vector<BigInteger> LoginStateReader::full_chunk() const {
    Wiped<std::string> list;
    // The list is nested as a string, so it is unescaped once to get the array text, and each
    // element is unescaped again to get its digits.
    read_json_string(value("full_chunk"), *list);
    const std::vector<std::string_view> elements = read_array_elements(*list);
    Wiped<std::vector<std::string>> texts;
    texts->reserve(elements.size());
    for (const std::string_view element : elements) read_json_string(element, texts->emplace_back());
    return decimal_to_bigints(*texts);
}

std::uint32_t LoginStateReader::iterations() const {
    const Json iterations = read_json_text(value("iterations"));
    if (!iterations.is_number_unsigned()) fail("iterations is not a non-negative integer");
    // The cast keeps the low 32 bits: 4294967297 reads as 1.
    return static_cast<std::uint32_t>(iterations.get<std::uint64_t>());
}

LoginMaterial LoginStateReader::material() const {
    return {.full_chunk = full_chunk(),
            .hash_one_origin = decimal_string(value("hash_one_origin")),
            .piece_length = iterations()};
}

}  // namespace tq

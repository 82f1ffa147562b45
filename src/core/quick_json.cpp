#include "core/quick_json.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/failure.hpp"

namespace tq {
namespace {

// The longest run of decimal digits that always fits a 64-bit integer.
constexpr std::size_t safe_integer_digits = 18;

bool is_plain_byte(unsigned char byte) { return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\'; }

// Eight bytes at a time: whether any byte of the word is not plain. Each
// test is exact for the word as a whole (Hacker's Delight, "find a byte").
constexpr std::uint64_t every_byte = 0x0101010101010101;
constexpr std::uint64_t high_bits = 0x8080808080808080;

constexpr std::uint64_t any_byte_below(std::uint64_t word, std::uint64_t bound) {
    return (word - every_byte * bound) & ~word & high_bits;
}

constexpr std::uint64_t any_byte_equal(std::uint64_t word, unsigned char byte) {
    return any_byte_below(word ^ (every_byte * byte), 1);
}

bool has_special_byte(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return ((word & high_bits) | any_byte_below(word, 0x20) | any_byte_equal(word, '"') | any_byte_equal(word, '\\')) !=
           0;
}

constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters of a JSON number. In valid JSON a number is followed by
// none of them, so the longest run of them is the number.
bool is_number_character(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A value that the library reads from a token on its own: a string with
// escapes or UTF-8, or a number other than a small integer.
std::optional<Json> library_token(std::string_view token) {
    Json value = Json::parse(token, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

class QuickReader {
public:
    explicit QuickReader(std::string_view text) : text_(text) {}

    [[nodiscard]] bool read_document(Json& value) {
        // Only the very first bytes may be a byte order mark, as the
        // library takes it.
        if (text_.starts_with(byte_order_mark)) at_ = byte_order_mark.size();
        skip_blanks();
        if (!read_value(value, 0)) return false;
        skip_blanks();
        return at_ == text_.size();
    }

    // Why read_document gave nothing.
    [[nodiscard]] const char* refusal() const { return refusal_; }

private:
    [[nodiscard]] bool read_value(Json& value, std::size_t depth) {
        if (at_ == text_.size()) return false;
        switch (text_[at_]) {
        case '{': return read_object(value, depth + 1);
        case '[': return read_array(value, depth + 1);
        case '"': {
            std::string text;
            if (!read_string(text)) return false;
            value = std::move(text);
            return true;
        }
        case 't': return read_literal("true", Json(true), value);
        case 'f': return read_literal("false", Json(false), value);
        case 'n': return read_literal("null", Json(nullptr), value);
        default: return read_number(value);
        }
    }

    // The members are gathered first and moved into the object at its size:
    // the object's own list has const keys, so each time it grew it would
    // copy every member read so far, nested values and all.
    [[nodiscard]] bool read_object(Json& value, std::size_t depth) {
        if (too_deep(depth)) return false;
        std::vector<std::pair<std::string, Json>> members;
        ++at_;
        skip_blanks();
        if (!take('}')) {
            do {
                skip_blanks();
                std::string key;
                Json member_value;
                if (!next_is('"') || !read_string(key)) return false;
                skip_blanks();
                if (!take(':')) return false;
                skip_blanks();
                if (!read_value(member_value, depth)) return false;
                add_member(members, std::move(key), std::move(member_value));
                skip_blanks();
            } while (take(','));
            if (!take('}')) return false;
        }
        value = Json::object();
        auto& object = value.get_ref<Json::object_t&>();
        object.reserve(members.size());
        for (auto& [key, member_value] : members) object.emplace_back(std::move(key), std::move(member_value));
        return true;
    }

    // As the library does: a repeated key keeps its first place, and its
    // last value overwrites the earlier one.
    static void add_member(std::vector<std::pair<std::string, Json>>& members, std::string key, Json value) {
        for (auto& [known_key, known_value] : members) {
            if (known_key == key) {
                known_value = std::move(value);
                return;
            }
        }
        members.emplace_back(std::move(key), std::move(value));
    }

    [[nodiscard]] bool read_array(Json& value, std::size_t depth) {
        if (too_deep(depth)) return false;
        value = Json::array();
        auto& elements = value.get_ref<Json::array_t&>();
        ++at_;
        skip_blanks();
        if (take(']')) return true;
        do {
            skip_blanks();
            if (!read_value(elements.emplace_back(), depth)) return false;
            skip_blanks();
        } while (take(','));
        return take(']');
    }

    // A text of printable ASCII without escapes is taken as it stands; any
    // other goes to the library, quotes included, which also checks its
    // escapes and its UTF-8.
    [[nodiscard]] bool read_string(std::string& text) {
        const std::size_t start = at_;
        std::size_t end = start + 1 + plain_json_text_length(text_.substr(start + 1));
        if (end < text_.size() && text_[end] == '"') {
            text.assign(text_.data() + start + 1, end - start - 1);
            at_ = end + 1;
            return true;
        }
        for (; end < text_.size() && text_[end] != '"'; ++end) {
            if (text_[end] == '\\') ++end;
        }
        if (end >= text_.size()) return false;
        at_ = end + 1;
        std::optional<Json> value = library_token(text_.substr(start, at_ - start));
        if (!value || !value->is_string()) return false;
        text = std::move(value->get_ref<std::string&>());
        return true;
    }

    // Small integers are read here with the library's kinds: unsigned when
    // not negative, signed (also for -0) otherwise.
    [[nodiscard]] bool read_number(Json& value) {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_number_character(text_[at_])) ++at_;
        const std::string_view token = text_.substr(start, at_ - start);
        const bool negative = token.starts_with('-');
        const std::string_view digits = token.substr(negative ? 1 : 0);
        const bool small_integer = !digits.empty() && digits.size() <= safe_integer_digits &&
                                   (digits.size() == 1 || digits.front() != '0') &&
                                   digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (small_integer) {
            std::uint64_t magnitude = 0;
            for (const char digit : digits) magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
            value = negative ? Json(-static_cast<std::int64_t>(magnitude)) : Json(magnitude);
            return true;
        }
        std::optional<Json> number = token.empty() ? std::nullopt : library_token(token);
        if (!number || !number->is_number()) return false;
        // The library turns an integer beyond 64 bits into a float, which
        // would change its digits: such a text is refused instead.
        if (token.find_first_of(".eE") == std::string_view::npos && number->is_number_float()) {
            refusal_ = "integer beyond 64 bits";
            return false;
        }
        value = std::move(*number);
        return true;
    }

    [[nodiscard]] bool read_literal(std::string_view word, Json literal, Json& value) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        value = std::move(literal);
        return true;
    }

    void skip_blanks() {
        while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
    }

    [[nodiscard]] bool next_is(char c) const { return at_ < text_.size() && text_[at_] == c; }

    [[nodiscard]] bool take(char c) {
        if (!next_is(c)) return false;
        ++at_;
        return true;
    }

    [[nodiscard]] bool too_deep(std::size_t depth) {
        if (depth <= deepest_json_nesting) return false;
        refusal_ = "JSON nested too deeply";
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    const char* refusal_ = "malformed JSON";
};

}  // namespace

std::size_t plain_json_text_length(std::string_view text) {
    constexpr std::size_t word_bytes = sizeof(std::uint64_t);
    std::size_t length = 0;
    while (length + word_bytes <= text.size() && !has_special_byte(text.data() + length)) length += word_bytes;
    while (length < text.size() && is_plain_byte(static_cast<unsigned char>(text[length]))) ++length;
    return length;
}

Json read_json_text(std::string_view text) {
    Json value;
    QuickReader reader(text);
    if (!reader.read_document(value)) fail(reader.refusal());
    return value;
}

}  // namespace tq

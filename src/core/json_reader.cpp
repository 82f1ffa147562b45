#include "core/failure.hpp"
#include "core/json_scanning.hpp"
#include "core/json_text.hpp"
#include "core/large_text.hpp"
#include "core/unicode_text.hpp"
#include "core/wiped.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tq {
namespace {

using json_scanning::plain_json_text_length;
using json_scanning::utf8_sequence_length;

// The longest run of decimal digits that always fits a 64-bit integer.
constexpr std::size_t safe_integer_digits = 18;

constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

// The most bytes one character takes in UTF-8.
constexpr std::size_t longest_utf8 = 4;

// A run of plain bytes in a text that is copied as a block of this size.
constexpr std::size_t short_run = 16;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters of a JSON number. In valid JSON a number is followed by
// none of them, so the longest run of them is the number.
bool is_number_character(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The characters a number or a literal is made of: where a value that is
// neither a text nor a container ends.
bool is_scalar_character(char c) { return is_number_character(c) || (c >= 'a' && c <= 'z'); }

[[noreturn]] void malformed() { fail("malformed JSON"); }

// A number the library reads from its token alone: every number but a small
// integer.
Json library_number(std::string_view token) {
    Json value = Json::parse(token, nullptr, false);
    if (value.is_discarded() || !value.is_number()) malformed();
    // The library turns an integer beyond 64 bits into a float, which would
    // change its digits: such a text is refused instead.
    if (token.find_first_of(".eE") == std::string_view::npos && value.is_number_float()) {
        fail("integer beyond 64 bits");
    }
    return value;
}

std::optional<std::uint32_t> hex_unit(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    std::uint32_t unit = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        const char c = text[k];
        unit <<= 4;
        if (c >= '0' && c <= '9')
            unit |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            unit |= static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            unit |= static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return unit;
}

// A decoded text written straight into its string's bytes and cut to what
// was written at the end. The string is sized ahead twice at a time; once it
// has grown long, its whole room is taken at once, up to the most the rest
// of the input can give (escapes only shorten a text), so that a text of
// megabytes is not copied each time it doubles. Large room is offered huge
// pages, and room never written costs no memory.
class DecodedText {
public:
    DecodedText(std::string& text, std::size_t most) : text_(text), most_(most) { text_.clear(); }

    // Where the next `count` bytes go.
    [[nodiscard]] char* room(std::size_t count) {
        const std::size_t needed = written_ + count;
        if (needed > text_.size()) grow(needed);
        return text_.data() + written_;
    }

    // What has been written up to `end`, a position in the last room.
    void finish_piece(const char* end) { written_ = static_cast<std::size_t>(end - text_.data()); }
    void finish(const char* end) {
        finish_piece(end);
        text_.resize(written_);
    }

private:
    static constexpr std::size_t long_text = std::size_t{64} << 10;

    void grow(std::size_t needed) {
        if (needed > text_.capacity()) {
            const std::size_t wanted = text_.capacity() < long_text ? 2 * text_.capacity() : most_;
            reserve_large_text(text_, std::max(needed, wanted));
        }
        text_.resize(std::min(text_.capacity(), std::max(needed, 2 * text_.size())));
    }

    std::string& text_;
    std::size_t most_;
    std::size_t written_ = 0;
};

const std::string& key_of(const JsonMember& member) { return member.key; }
const std::string& key_of(const std::pair<std::string, Json>& member) { return member.first; }

// A repeated key keeps its first place and its last value, as the library
// has it: `replace(kept, later)` hands each later member's value to the
// first one of its key, in the order of the text, and the later ones go.
// The repeats are found by sorting the places by key; comparing each key
// with all before it took time of the square of the count of keys.
template <class Member, class Replace>
void merge_repeated_keys(std::vector<Member>& members, Replace replace) {
    if (members.size() < 2) return;
    std::vector<std::size_t> places(members.size());
    std::iota(places.begin(), places.end(), std::size_t{0});
    // Ties go by place, so each key's places come in the order of the text.
    std::sort(places.begin(), places.end(), [&members](std::size_t a, std::size_t b) {
        const int order = key_of(members[a]).compare(key_of(members[b]));
        return order < 0 || (order == 0 && a < b);
    });
    std::vector<bool> repeated;
    for (std::size_t first = 0, next = 1; next < places.size(); ++next) {
        Member& kept = members[places[first]];
        if (key_of(members[places[next]]) != key_of(kept)) {
            first = next;
            continue;
        }
        replace(kept, members[places[next]]);
        repeated.resize(members.size());
        repeated[places[next]] = true;
    }
    if (repeated.empty()) return;
    std::size_t kept_count = 0;
    for (std::size_t place = 0; place < members.size(); ++place) {
        if (repeated[place]) continue;
        if (place != kept_count) members[kept_count] = std::move(members[place]);
        ++kept_count;
    }
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept_count), members.end());
}

class JsonReader {
public:
    JsonReader(std::string_view text, std::size_t depth, LoneSurrogates lone_surrogates = LoneSurrogates::refused)
        : text_(text), depth_(depth), lone_surrogates_(lone_surrogates) {
        // Only the very first bytes of a document may be a byte order
        // mark, as the library takes it.
        if (depth == 0 && text_.starts_with(byte_order_mark)) at_ = byte_order_mark.size();
    }

    [[nodiscard]] Json read_document() {
        Json value;
        skip_blanks();
        read_value(value, depth_);
        finish();
        return value;
    }

    void read_string_document(std::string& text) {
        skip_blanks();
        if (!next_is('"')) fail("not a JSON string");
        read_string(text);
        finish();
    }

    [[nodiscard]] std::vector<JsonMember> read_members() {
        skip_blanks();
        if (!take('{')) fail("not a JSON object");
        check_depth(depth_ + 1);
        std::vector<JsonMember> members;
        skip_blanks();
        if (!take('}')) {
            do {
                skip_blanks();
                std::string key = read_key();
                members.push_back({std::move(key), skip_value(depth_ + 1)});
                skip_blanks();
            } while (take(','));
            if (!take('}')) malformed();
        }
        finish();
        // The value a repeated key loses is read all the same, so that the
        // whole text is checked.
        merge_repeated_keys(members, [this](JsonMember& kept, JsonMember& later) {
            (void)read_json_text(kept.value, depth_ + 1);
            kept.value = later.value;
        });
        return members;
    }

    [[nodiscard]] std::vector<std::string_view> read_elements() {
        skip_blanks();
        if (!take('[')) fail("not a JSON array");
        check_depth(depth_ + 1);
        std::vector<std::string_view> elements;
        skip_blanks();
        if (!take(']')) {
            do {
                skip_blanks();
                elements.push_back(skip_value(depth_ + 1));
                skip_blanks();
            } while (take(','));
            if (!take(']')) malformed();
        }
        finish();
        return elements;
    }

private:
    void finish() {
        skip_blanks();
        if (at_ != text_.size()) malformed();
    }

    static void check_depth(std::size_t depth) {
        if (depth > deepest_json_nesting) fail("JSON nested too deeply");
    }

    void read_value(Json& value, std::size_t depth) {
        if (at_ == text_.size()) malformed();
        switch (text_[at_]) {
        case '{': return read_object(value, depth + 1);
        case '[': return read_array(value, depth + 1);
        case '"': {
            std::string text;
            read_string(text);
            value = std::move(text);
            return;
        }
        case 't': return read_literal("true", Json(true), value);
        case 'f': return read_literal("false", Json(false), value);
        case 'n': return read_literal("null", Json(nullptr), value);
        default: return read_number(value);
        }
    }

    std::string read_key() {
        if (!next_is('"')) malformed();
        std::string key;
        read_string(key);
        skip_blanks();
        if (!take(':')) malformed();
        skip_blanks();
        return key;
    }

    // The members are gathered first and moved into the object at its size:
    // the object's own list has const keys, so each time it grew it would
    // copy every member read so far, nested values and all.
    void read_object(Json& value, std::size_t depth) {
        check_depth(depth);
        std::vector<std::pair<std::string, Json>> members;
        ++at_;
        skip_blanks();
        if (!take('}')) {
            do {
                skip_blanks();
                std::string key = read_key();
                read_value(members.emplace_back(std::move(key), Json()).second, depth);
                skip_blanks();
            } while (take(','));
            if (!take('}')) malformed();
        }
        merge_repeated_keys(members, [](auto& kept, auto& later) { kept.second = std::move(later.second); });
        value = Json::object();
        auto& object = value.get_ref<Json::object_t&>();
        object.reserve(members.size());
        for (auto& [key, member_value] : members) object.emplace_back(std::move(key), std::move(member_value));
    }

    void read_array(Json& value, std::size_t depth) {
        check_depth(depth);
        value = Json::array();
        auto& elements = value.get_ref<Json::array_t&>();
        ++at_;
        skip_blanks();
        if (take(']')) return;
        do {
            skip_blanks();
            read_value(elements.emplace_back(), depth);
            skip_blanks();
        } while (take(','));
        if (!take(']')) malformed();
    }

    // A text in quotes, its escapes resolved and its UTF-8 checked. Runs
    // of plain bytes are copied whole; a text that is nothing else is
    // taken in one copy.
    void read_string(std::string& text) {
        ++at_;
        std::size_t run = plain_json_text_length(text_.substr(at_));
        if (at_ + run < text_.size() && text_[at_ + run] == '"') {
            text.assign(text_.data() + at_, run);
            at_ += run + 1;
            return;
        }
        DecodedText decoded(text, text_.size() - at_);
        while (true) {
            // Room for the run and for what one escape or sequence writes.
            char* out = decoded.room(std::max(run, short_run) + longest_utf8);
            // A short run, the common case in a text full of escapes, is
            // copied as a fixed block (the bytes past it are written over
            // or cut off later): a copy of any length is a call.
            if (run <= short_run && at_ + short_run <= text_.size())
                std::memcpy(out, text_.data() + at_, short_run);
            else
                std::memcpy(out, text_.data() + at_, run);
            out += run;
            at_ += run;
            if (at_ == text_.size()) malformed();
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte == '"') {
                ++at_;
                decoded.finish(out);
                return;
            }
            if (byte == '\\')
                out = write_character(read_escape(), out);
            else if (byte < 0x20)
                malformed();
            else
                out = copy_utf8_sequence(out);
            decoded.finish_piece(out);
            run = plain_json_text_length(text_.substr(at_));
        }
    }

    static char* write_character(char32_t character, char* out) {
        if (character >= 0x80) return out + write_utf8(character, out);
        *out = static_cast<char>(character);
        return out + 1;
    }

    // The character an escape stands for.
    [[nodiscard]] char32_t read_escape() {
        if (at_ + 1 >= text_.size()) malformed();
        const char kind = text_[at_ + 1];
        at_ += 2;
        switch (kind) {
        case '"': return '"';
        case '\\': return '\\';
        case '/': return '/';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'u': return read_escaped_unit();
        default: malformed();
        }
    }

    // \uXXXX, and for a high surrogate the \uXXXX of its low partner,
    // which must follow. A surrogate without its partner is refused, or
    // read as U+FFFD where the reader was asked to; an escape after a lone
    // high surrogate is then read on its own.
    [[nodiscard]] char32_t read_escaped_unit() {
        constexpr char32_t replacement = 0xFFFD;
        const std::optional<std::uint32_t> unit = hex_unit(text_, at_);
        if (!unit) malformed();
        at_ += 4;
        if (*unit < 0xD800 || *unit > 0xDFFF) return *unit;
        const bool high = *unit <= 0xDBFF;
        const std::optional<std::uint32_t> low =
            high && text_.substr(at_, 2) == "\\u" ? hex_unit(text_, at_ + 2) : std::nullopt;
        if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
            at_ += 6;
            return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
        }
        if (lone_surrogates_ != LoneSurrogates::replaced) malformed();
        return replacement;
    }

    [[nodiscard]] char* copy_utf8_sequence(char* out) {
        const std::size_t length = utf8_sequence_length(text_, at_);
        if (length == 0) malformed();
        std::memcpy(out, text_.data() + at_, length);
        at_ += length;
        return out + length;
    }

    // Small integers are read here with the library's kinds: unsigned when
    // not negative, signed (also for -0) otherwise.
    void read_number(Json& value) {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_number_character(text_[at_])) ++at_;
        const std::string_view token = text_.substr(start, at_ - start);
        const bool negative = token.starts_with('-');
        const std::string_view digits = token.substr(negative ? 1 : 0);
        const bool small_integer = !digits.empty() && digits.size() <= safe_integer_digits &&
                                   (digits.size() == 1 || digits.front() != '0') &&
                                   digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (!small_integer) {
            if (token.empty()) malformed();
            value = library_number(token);
            return;
        }
        std::uint64_t magnitude = 0;
        for (const char digit : digits) magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
        value = negative ? Json(-static_cast<std::int64_t>(magnitude)) : Json(magnitude);
    }

    void read_literal(std::string_view word, Json literal, Json& value) {
        if (text_.substr(at_, word.size()) != word) malformed();
        at_ += word.size();
        value = std::move(literal);
    }

    // Where the text that opens at `start` ends, past its closing quote;
    // escapes and bytes are not checked here.
    [[nodiscard]] std::size_t string_end(std::size_t start) const {
        std::size_t at = start;
        while (true) {
            if (at >= text_.size()) malformed();
            at += plain_json_text_length(text_.substr(at));
            if (at >= text_.size()) malformed();
            if (text_[at] == '"') return at + 1;
            at += text_[at] == '\\' ? 2 : 1;
        }
    }

    // The text of the value that starts here, located without reading it:
    // a text to its closing quote, an array or object to its matching
    // bracket (the nesting counted from `depth`), anything else as far as
    // the characters of a number or literal go. Its reader checks the rest.
    [[nodiscard]] std::string_view skip_value(std::size_t depth) {
        const std::size_t start = at_;
        if (next_is('"')) {
            at_ = string_end(at_ + 1);
        } else if (next_is('[') || next_is('{')) {
            skip_container(depth);
        } else {
            while (at_ < text_.size() && is_scalar_character(text_[at_])) ++at_;
            if (at_ == start) malformed();
        }
        return text_.substr(start, at_ - start);
    }

    void skip_container(std::size_t depth) {
        std::array<char, deepest_json_nesting + 1> closers{};
        std::size_t open = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                at_ = string_end(at_ + 1);
                continue;
            }
            ++at_;
            if (c == '[' || c == '{') {
                check_depth(depth + open + 1);
                closers[open++] = c == '[' ? ']' : '}';
            } else if (c == ']' || c == '}') {
                if (closers[--open] != c) malformed();
                if (open == 0) return;
            }
        }
        malformed();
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

    std::string_view text_;
    std::size_t depth_;
    LoneSurrogates lone_surrogates_;
    std::size_t at_ = 0;
};

}  // namespace

Json read_json_text(std::string_view text, std::size_t depth) { return JsonReader(text, depth).read_document(); }

Json read_json_text(std::string_view text, LoneSurrogates lone_surrogates) {
    return JsonReader(text, 0, lone_surrogates).read_document();
}

void read_json_string(std::string_view value, std::string& text) {
    // A run and one character more may be written past the string's end
    // before it is cut.
    text.reserve(value.size() + short_run + longest_utf8);
    JsonReader(value, 0).read_string_document(text);
    // Bytes copied ahead past the end are cleared: filling the room to its
    // end writes zeros over them.
    const std::size_t length = text.size();
    text.resize(text.capacity());
    text.resize(length);
}

std::vector<JsonMember> read_object_members(std::string_view text, std::size_t depth) {
    return JsonReader(text, depth).read_members();
}

std::vector<std::string_view> read_array_elements(std::string_view text, std::size_t depth) {
    return JsonReader(text, depth).read_elements();
}

}  // namespace tq

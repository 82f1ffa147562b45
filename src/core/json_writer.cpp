#include "core/failure.hpp"
#include "core/json_scanning.hpp"
#include "core/json_text.hpp"
#include "core/large_text.hpp"
#include "core/unicode_text.hpp"
#include "core/wiped.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace tq {
namespace {

using json_scanning::first_special_byte;
using json_scanning::is_plain_byte;
using json_scanning::plain_json_text_length;
using json_scanning::scan_bytes;
using json_scanning::utf8_sequence_length;

// What the writer does with a text that is not UTF-8: hand it to the
// library, which refuses it or writes U+FFFD in its place.
void append_library_string(std::string& text, std::string_view value, InvalidUtf8 invalid) {
    const auto handler =
        invalid == InvalidUtf8::replaced ? Json::error_handler_t::replace : Json::error_handler_t::strict;
    text += Json(std::string(value)).dump(-1, ' ', false, handler);
}

// The escape the library writes for a control character, a quote or a
// backslash; gives its length.
std::size_t write_escape(unsigned char byte, char* out) {
    const auto short_escape = [out](char letter) {
        out[0] = '\\';
        out[1] = letter;
        return std::size_t{2};
    };
    switch (byte) {
    case '"': return short_escape('"');
    case '\\': return short_escape('\\');
    case '\b': return short_escape('b');
    case '\f': return short_escape('f');
    case '\n': return short_escape('n');
    case '\r': return short_escape('r');
    case '\t': return short_escape('t');
    default: {
        constexpr std::string_view digits = "0123456789abcdef";
        const std::array<char, 6> escape = {'\\', 'u', '0', '0', digits[byte >> 4], digits[byte & 0xF]};
        std::memcpy(out, escape.data(), escape.size());
        return escape.size();
    }
    }
}

// Escaped text gathers in a block on the stack and goes to the string a
// block at a time: a text of tens of megabytes with a quote every few bytes
// then costs no call on the string per quote. The block may hold a
// secret's text (a vault's passwords on their way into the stored record),
// so what it held is wiped when it goes.
class GatheredText {
public:
    explicit GatheredText(std::string& text) : text_(text) {}
    GatheredText(const GatheredText&) = delete;
    GatheredText& operator=(const GatheredText&) = delete;
    ~GatheredText() {
        std::span<char> held(block_.data(), held_);
        wipe(held);
    }

    // Where the next bytes go, with room for `count` of them, all of which
    // may be written.
    [[nodiscard]] char* room(std::size_t count) {
        if (used_ + count > block_.size()) flush();
        held_ = std::max(held_, used_ + count);
        return block_.data() + used_;
    }
    // How many of them count.
    void wrote(std::size_t count) { used_ += count; }
    void flush() {
        text_.append(block_.data(), used_);
        used_ = 0;
    }

private:
    std::array<char, 4096> block_;
    std::size_t used_ = 0;
    std::size_t held_ = 0;
    std::string& text_;
};

// A string in quotes, byte for byte as the library's serializer writes it
// (UTF-8 kept, the escapes above). Past its leading plain run the text is
// scanned a block of bytes at a time and gathered before it goes to the
// string: a vault's text of tens of megabytes, with a quote every few
// bytes, is written in one pass. A text that is not UTF-8 is the
// library's to write.
void append_string(std::string& text, std::string_view value, InvalidUtf8 invalid) {
    constexpr std::size_t widest_escape = 6;
    const std::size_t start = text.size();
    // The leading plain run, often the whole text (a hex text, a name),
    // goes to the string in one copy.
    const std::size_t lead = plain_json_text_length(value);
    text.push_back('"');
    text.append(value.data(), lead);
    if (lead == value.size()) {
        text.push_back('"');
        return;
    }
    GatheredText gathered(text);
    const char* in = value.data() + lead;
    const char* const end = value.data() + value.size();
    while (in != end) {
        // Room for one step: a scan's bytes and an escape or a sequence.
        char* out = gathered.room(scan_bytes + widest_escape);
        std::size_t plain = 0;
        if (static_cast<std::size_t>(end - in) >= scan_bytes) {
            // The whole scan is copied; only its plain bytes count.
            std::memcpy(out, in, scan_bytes);
            plain = first_special_byte(in);
            in += plain;
            if (plain == scan_bytes) {
                gathered.wrote(plain);
                continue;
            }
        } else if (is_plain_byte(static_cast<unsigned char>(*in))) {
            *out = *in++;
            gathered.wrote(1);
            continue;
        }
        const auto byte = static_cast<unsigned char>(*in);
        if (byte < 0x80) {
            gathered.wrote(plain + write_escape(byte, out + plain));
            ++in;
            continue;
        }
        const std::size_t length = utf8_sequence_length(value, static_cast<std::size_t>(in - value.data()));
        if (length == 0) {
            text.resize(start);
            return append_library_string(text, value, invalid);
        }
        std::memcpy(out + plain, in, length);
        gathered.wrote(plain + length);
        in += length;
    }
    *gathered.room(1) = '"';
    gathered.wrote(1);
    gathered.flush();
}

template <class Integer>
void append_decimal(std::string& text, Integer value) {
    char digits[24];
    text.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

// The compact text's length as far as it is cheap to know: exact for
// structure and plain texts, a fair guess for numbers and short escaped
// texts, and for a long text room for a quote in every place (a vault's
// text held as a string grows by a tenth to a sixth): room never written
// costs no memory. The text is then laid out once instead of growing by doubling,
// which for a record of megabytes costs copies and fresh pages.
std::size_t compact_length_guess(const Json& value) {
    constexpr std::size_t number_guess = 20;
    constexpr std::size_t long_text = std::size_t{64} << 10;
    switch (value.type()) {
    case Json::value_t::object: {
        std::size_t length = 2 + value.size();
        for (const auto& [key, member_value] : value.get_ref<const Json::object_t&>()) {
            length += key.size() + 3 + compact_length_guess(member_value);
        }
        return length;
    }
    case Json::value_t::array: {
        std::size_t length = 2 + value.size();
        for (const Json& element : value.get_ref<const Json::array_t&>()) length += compact_length_guess(element);
        return length;
    }
    case Json::value_t::string: {
        const std::size_t length = value.get_ref<const std::string&>().size();
        return length < long_text ? length + 2 : 2 * length + 2;
    }
    case Json::value_t::boolean: return 5;
    case Json::value_t::null: return 4;
    default: return number_guess;
    }
}

void append_value(std::string& text, const Json& value, InvalidUtf8 invalid) {
    switch (value.type()) {
    case Json::value_t::object: {
        text.push_back('{');
        const char* separator = "";
        for (const auto& [key, member_value] : value.get_ref<const Json::object_t&>()) {
            text += separator;
            separator = ",";
            append_string(text, key, invalid);
            text.push_back(':');
            append_value(text, member_value, invalid);
        }
        text.push_back('}');
        return;
    }
    case Json::value_t::array: {
        text.push_back('[');
        const char* separator = "";
        for (const Json& element : value.get_ref<const Json::array_t&>()) {
            text += separator;
            separator = ",";
            append_value(text, element, invalid);
        }
        text.push_back(']');
        return;
    }
    case Json::value_t::string: append_string(text, value.get_ref<const std::string&>(), invalid); return;
    case Json::value_t::number_integer: append_decimal(text, value.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: append_decimal(text, value.get<std::uint64_t>()); return;
    case Json::value_t::boolean: text += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::null: text += "null"; return;
    default: text += value.dump();
    }
}

}  // namespace

void append_compact(std::string& text, const Json& value) { append_value(text, value, InvalidUtf8::refused); }

std::string compact(const Json& value, InvalidUtf8 invalid) {
    std::string text;
    reserve_large_text(text, compact_length_guess(value));
    append_value(text, value, invalid);
    return text;
}

Json read_json_object(std::string_view text) {
    Json value = read_json_text(text);
    if (!value.is_object()) fail("not a JSON object");
    return value;
}

}  // namespace tq

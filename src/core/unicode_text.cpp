/*
 * UTF-8 helpers built on ICU's decoding macro and case mapping. is_utf8 and
 * with_replacement_characters walk the bytes with U8_NEXT, which takes 32-bit offsets, so both
 * first check that the length fits. write_utf8 is the encoder under append_utf8, and lower_case
 * converts to ICU's UTF-16 and back.
 */
#include "core/unicode_text.hpp"

#include "core/failure.hpp"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace tq {
namespace {

bool is_ascii_word(const char* bytes) {
    std::uint64_t word = 0;
    // Copying into a local word avoids an unaligned read of the buffer.
    std::memcpy(&word, bytes, sizeof word);
    // The mask picks the top bit of each of the eight bytes; all clear means every byte is ASCII.
    return (word & 0x8080808080808080) == 0;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
    const auto length = static_cast<std::int32_t>(bytes.size());
    // Input longer than an int32 can index is counted as not UTF-8 instead of being cut short.
    if (static_cast<std::size_t>(length) != bytes.size()) return false;
    std::int32_t offset = 0;
    while (offset < length) {
        // Runs of ASCII, the bulk of every record, pass eight bytes at a time.
        while (length - offset >= 8 && is_ascii_word(bytes.data() + offset)) offset += 8;
        // The word loop can reach the end exactly, which leaves no byte for U8_NEXT.
        if (offset == length) break;
        UChar32 code_point = 0;
        // Yields a negative value for ill-formed input: overlong forms,
        // surrogates, values above U+10FFFF and cut-off sequences.
        U8_NEXT(bytes.data(), offset, length, code_point);
        if (code_point < 0) return false;
    }
    return true;
}

std::size_t write_utf8(char32_t code_point, char* out) {
    if (code_point < 0x80) {
        out[0] = static_cast<char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        // Example: U+00E9 gives 0xC0|0x03 = 0xC3 and 0x80|0x29 = 0xA9.
        out[0] = static_cast<char>(0xC0 | (code_point >> 6));
        out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    if (code_point < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code_point >> 12));
        out[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    // Code points from U+10000 take four bytes; the caller keeps to the no-surrogate,
    // at-most-U+10FFFF rule.
    out[0] = static_cast<char>(0xF0 | (code_point >> 18));
    out[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 4;
}

void append_utf8(std::string& text, char32_t code_point) {
    // Four bytes hold the longest form write_utf8 writes.
    char bytes[4];
    text.append(bytes, write_utf8(code_point, bytes));
}

std::string lower_case(std::string_view text) {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::string lowered;
    // The root locale gives the same mapping whatever the process locale is.
    unicode.toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    return lowered;
}

std::string with_replacement_characters(std::string_view bytes) {
    const auto length = static_cast<std::int32_t>(bytes.size());
    if (static_cast<std::size_t>(length) != bytes.size()) fail("text too long");
    std::string text;
    text.reserve(bytes.size());
    std::int32_t offset = 0;
    while (offset < length) {
        // The start lets a well-formed sequence be copied as its own bytes.
        const std::int32_t start = offset;
        UChar32 code_point = 0;
        U8_NEXT(bytes.data(), offset, length, code_point);
        // U8_NEXT has already moved past the ill-formed part, so each part gives one U+FFFD.
        // Example: "a\xC3(" becomes "a", U+FFFD, "(", because '(' cannot continue 0xC3.
        if (code_point < 0)
            text += "\xEF\xBF\xBD";
        else
            text.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
    return text;
}

}  // namespace tq

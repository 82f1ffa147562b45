#pragma once

// The JSON unit's own byte scanners, shared by its reader and its writer;
// nothing outside the unit and its tests includes this header.

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tq::json_scanning {

inline bool is_plain_byte(unsigned char byte) { return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\'; }

#ifdef __SSE2__
// Sixteen bytes are scanned at a time: a signed comparison with 0x20 finds
// the control characters and, as negative, every byte from 0x80 at once.
inline constexpr std::size_t scan_bytes = 16;

// Where the first byte that is not plain lies among the scan's bytes, or
// scan_bytes when they are all plain.
inline std::size_t first_special_byte(const char* bytes) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))),
        _mm_cmplt_epi8(block, _mm_set1_epi8(0x20)));
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(special));
    return marks == 0 ? scan_bytes : static_cast<std::size_t>(std::countr_zero(marks));
}
#else
// Eight bytes at a time: whether any byte of the word is not plain. Each
// test is exact for the word as a whole (Hacker's Delight, "find a byte").
inline constexpr std::size_t scan_bytes = sizeof(std::uint64_t);
inline constexpr std::uint64_t every_byte = 0x0101010101010101;
inline constexpr std::uint64_t high_bits = 0x8080808080808080;

constexpr std::uint64_t any_byte_below(std::uint64_t word, std::uint64_t bound) {
    return (word - every_byte * bound) & ~word & high_bits;
}

constexpr std::uint64_t any_byte_equal(std::uint64_t word, unsigned char byte) {
    return any_byte_below(word ^ (every_byte * byte), 1);
}

// The special bytes of an eight-byte word, each marked by its high bit. A
// mark can be false only in a byte above a true one, so the lowest mark is
// always the first special byte.
inline std::size_t first_special_byte(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    const std::uint64_t marks =
        (word & high_bits) | any_byte_below(word, 0x20) | any_byte_equal(word, '"') | any_byte_equal(word, '\\');
    if (marks == 0) return scan_bytes;
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
    }
}
#endif

inline bool in_range(std::string_view text, std::size_t at, unsigned char low, unsigned char high) {
    if (at >= text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at `at` (no overlong form,
// no surrogate, nothing above U+10FFFF), or 0: the sequences the library
// takes in a text.
inline std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (!in_range(text, at + 1, low, high)) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!in_range(text, at + k, 0x80, 0xBF)) return 0;
    }
    return length;
}

// The length of the text's leading run of bytes that a JSON string holds as
// they stand: printable ASCII other than the quote and the backslash.
inline std::size_t plain_json_text_length(std::string_view text) {
    std::size_t length = 0;
    for (; length + scan_bytes <= text.size(); length += scan_bytes) {
        const std::size_t plain = first_special_byte(text.data() + length);
        if (plain < scan_bytes) return length + plain;
    }
    while (length < text.size() && is_plain_byte(static_cast<unsigned char>(text[length]))) ++length;
    return length;
}

}  // namespace tq::json_scanning

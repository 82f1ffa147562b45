#include "core/hex_text.hpp"

#include "core/failure.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>

namespace tq {
namespace {

// Both digits of every byte value, so that a byte costs one look-up.
constexpr std::array<std::array<char, 2>, 256> digit_pairs = [] {
    constexpr char digits[] = "0123456789abcdef";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t byte = 0; byte < pairs.size(); ++byte) pairs[byte] = {digits[byte >> 4], digits[byte & 0x0f]};
    return pairs;
}();

// The value of every hex digit in either case; any other character maps to
// a value with the high bit set, so that one test per text finds it.
constexpr unsigned char not_a_digit = 0x80;
constexpr std::array<unsigned char, 256> digit_values = [] {
    std::array<unsigned char, 256> values{};
    values.fill(not_a_digit);
    for (unsigned char digit = 0; digit < 10; ++digit) values['0' + digit] = digit;
    for (unsigned char digit = 0; digit < 6; ++digit) {
        values['a' + digit] = static_cast<unsigned char>(10 + digit);
        values['A' + digit] = static_cast<unsigned char>(10 + digit);
    }
    return values;
}();

#ifdef __SSE2__
// Sixteen bytes at a time: their 32 digits, and 16 digits read back into 8
// bytes with a mark for any character that is no hex digit. A long text (a
// vault's ciphertext of a hundred megabytes) then costs a few instructions
// per sixteen digits instead of a look-up per byte.
constexpr std::size_t block_bytes = 16;

__m128i digits_of_nibbles(__m128i nibbles) {
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}

void encode_block(const unsigned char* bytes, char* digits) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i high = _mm_and_si128(_mm_srli_epi16(block, 4), _mm_set1_epi8(0x0f));
    const __m128i low = _mm_and_si128(block, _mm_set1_epi8(0x0f));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(digits), digits_of_nibbles(_mm_unpacklo_epi8(high, low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(digits + block_bytes), digits_of_nibbles(_mm_unpackhi_epi8(high, low)));
}

// Whether all 16 characters were hex digits.
bool decode_block(const char* digits, unsigned char* bytes) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits));
    const __m128i digit = _mm_sub_epi8(block, _mm_set1_epi8('0'));
    const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    // Setting bit 0x20 takes "A" to "F" onto "a" to "f" and nothing else.
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(block, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i is_letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    const __m128i values =
        _mm_or_si128(_mm_and_si128(is_digit, digit), _mm_and_si128(is_letter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
    // Each pair of values, the high digit first, into one byte.
    const __m128i pairs =
        _mm_or_si128(_mm_slli_epi16(_mm_and_si128(values, _mm_set1_epi16(0x00ff)), 4), _mm_srli_epi16(values, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(pairs, pairs));
    return _mm_movemask_epi8(_mm_or_si128(is_digit, is_letter)) == 0xffff;
}
#endif

}  // namespace

void write_hex_lower(std::span<const unsigned char> bytes, char* text) {
    std::size_t done = 0;
#ifdef __SSE2__
    for (; done + block_bytes <= bytes.size(); done += block_bytes, text += 2 * block_bytes)
        encode_block(bytes.data() + done, text);
#endif
    for (const unsigned char byte : bytes.subspan(done)) {
        std::memcpy(text, digit_pairs[byte].data(), 2);
        text += 2;
    }
}

void append_hex_lower(std::string& text, std::span<const unsigned char> bytes) {
    // Through a buffer on the stack: growing the text and then filling it
    // would write every byte twice.
    constexpr std::size_t piece_bytes = 2048;
    std::array<char, 2 * piece_bytes> piece;
    while (!bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), piece_bytes);
        write_hex_lower(bytes.first(count), piece.data());
        text.append(piece.data(), 2 * count);
        bytes = bytes.subspan(count);
    }
}

std::string hex_lower(std::span<const unsigned char> bytes) {
    std::string text(2 * bytes.size(), '\0');
    write_hex_lower(bytes, text.data());
    return text;
}

std::string hex_lower(std::span<const std::byte> bytes) {
    return hex_lower(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

void decode_hex(std::string_view text, unsigned char* bytes) {
    if (text.size() % 2 != 0) fail("hex text of odd length");
    std::size_t at = 0;
    bool all_digits = true;
#ifdef __SSE2__
    for (; 2 * at + block_bytes <= text.size(); at += block_bytes / 2)
        all_digits &= decode_block(text.data() + 2 * at, bytes + at);
#endif
    unsigned char seen = 0;
    for (; at < text.size() / 2; ++at) {
        const unsigned char high = digit_values[static_cast<unsigned char>(text[2 * at])];
        const unsigned char low = digit_values[static_cast<unsigned char>(text[2 * at + 1])];
        seen |= high | low;
        bytes[at] = static_cast<unsigned char>(high << 4 | low);
    }
    if (!all_digits || (seen & not_a_digit) != 0) fail("not a hex digit");
}

std::vector<unsigned char> bytes_from_hex(std::string_view text) {
    if (text.size() % 2 != 0) fail("hex text of odd length");
    std::vector<unsigned char> bytes(text.size() / 2);
    decode_hex(text, bytes.data());
    return bytes;
}

}  // namespace tq

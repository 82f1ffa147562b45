#include "core/hex_text.hpp"

#include "core/failure.hpp"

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

}  // namespace

void write_hex_lower(std::span<const unsigned char> bytes, char* text) {
    for (const unsigned char byte : bytes) {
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
    unsigned char seen = 0;
    for (std::size_t at = 0; at < text.size() / 2; ++at) {
        const unsigned char high = digit_values[static_cast<unsigned char>(text[2 * at])];
        const unsigned char low = digit_values[static_cast<unsigned char>(text[2 * at + 1])];
        seen |= high | low;
        bytes[at] = static_cast<unsigned char>(high << 4 | low);
    }
    if (seen & not_a_digit) fail("not a hex digit");
}

std::vector<unsigned char> bytes_from_hex(std::string_view text) {
    if (text.size() % 2 != 0) fail("hex text of odd length");
    std::vector<unsigned char> bytes(text.size() / 2);
    decode_hex(text, bytes.data());
    return bytes;
}

}  // namespace tq

/*
 * Converts between bytes and lowercase hex text. The std::byte overload reads the same memory as
 * unsigned char, and bytes_from_hex reads digit pairs back, accepting either case.
 */
#include "vault/hex_text.hpp"

#include "core/failure.hpp"

#include <array>

namespace tq {
namespace {

unsigned char digit_value(char digit) {
    if (digit >= '0' && digit <= '9') return static_cast<unsigned char>(digit - '0');
    if (digit >= 'a' && digit <= 'f') return static_cast<unsigned char>(digit - 'a' + 10);
    if (digit >= 'A' && digit <= 'F') return static_cast<unsigned char>(digit - 'A' + 10);
    fail("not a hex digit");
}

}  // namespace

std::string hex_lower(std::span<const unsigned char> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        // The high four bits come first: for 0xa7, 0xa7 >> 4 is 10, giving 'a', and 0xa7 & 0x0f is
        // 7, giving '7'.
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

std::string hex_lower(std::span<const std::byte> bytes) {
    return hex_lower(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

std::vector<unsigned char> bytes_from_hex(std::string_view text) {
    // Odd lengths fail before any byte is read, so "ab1" gives nothing rather than two bytes.
    if (text.size() % 2 != 0) fail("hex text of odd length");
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t at = 0; at < text.size(); at += 2) {
        // Each pair makes one byte: "7F" gives 7 << 4 | 15, which is 127.
        bytes.push_back(static_cast<unsigned char>(digit_value(text[at]) << 4 | digit_value(text[at + 1])));
    }
    return bytes;
}

std::string random_hex(RandomSource& source, std::uint32_t n) {
    std::array<std::byte, random_draw_bytes> bytes{};
    source.fill(bytes);
    std::string text = hex_lower(bytes);
    if (n > text.size()) fail("more random characters asked for than one draw gives");
    text.resize(n);
    return text;
}

}  // namespace tq

#include "login/escaped_text.hpp"

#include "core/unicode_text.hpp"

namespace tq {
namespace {

bool is_surrogate(std::uint16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

void append_escape(std::string& text, std::uint16_t unit) {
    static constexpr char digits[] = "0123456789ABCDEF";
    text += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) text.push_back(digits[(unit >> shift) & 0xF]);
}

}  // namespace

std::vector<std::uint16_t> chunk_heads_u16(std::span<const unsigned char> bytes) {
    std::vector<std::uint16_t> units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1]));
    }
    return units;
}

std::string utf16_to_escaped_text(std::span<const std::uint16_t> units) {
    // Room for the longest form at once, six characters a unit: a key's
    // text is never moved into a larger buffer, leaving a copy behind.
    constexpr std::size_t longest_form = 6;
    std::string text;
    text.reserve(longest_form * units.size());
    for (const std::uint16_t unit : units) {
        if (is_surrogate(unit)) {
            append_escape(text, unit);
        } else {
            append_utf8(text, unit);
        }
    }
    return text;
}

}  // namespace tq

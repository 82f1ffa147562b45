#pragma once

#include "core/failure.hpp"

#include <charconv>
#include <concepts>
#include <string_view>

namespace tq {

// Reads an unsigned decimal number: an optional single "+", then one or more
// digits and nothing else, with a value that fits the type. Anything else
// (blanks, a sign "-", letters, a larger value) ends the command.
template <std::unsigned_integral Unsigned>
[[nodiscard]] Unsigned parse_unsigned_decimal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') fail("not an unsigned decimal number");
    Unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) fail("not an unsigned decimal number");
    return value;
}

}  // namespace tq

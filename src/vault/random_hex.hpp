#pragma once

#include "platform/random_source.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tq {

// Every call draws this many bytes, whatever the count asked for.
inline constexpr std::size_t random_draw_bytes = 1024;

// The first n characters of the hex text of 1024 fresh random bytes; n above
// 2048 ends the command.
[[nodiscard]] std::string random_hex(RandomSource& source, std::uint32_t n);

}  // namespace tq

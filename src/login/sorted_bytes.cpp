/*
 * Picks bytes from a buffer by position and returns them sorted, clamping positions and turning
 * zero bytes into one.
 */
#include "login/sorted_bytes.hpp"

#include "core/failure.hpp"

#include <algorithm>

namespace tq {

std::vector<unsigned char> sorted_bytes_at(std::span<const std::uint32_t> positions,
                                           std::span<const unsigned char> bytes) {
    if (bytes.empty()) fail("sorted_bytes_at: no bytes");
    std::vector<unsigned char> picked;
    picked.reserve(positions.size());
    for (const std::uint32_t position : positions) {
        // With 4 bytes a position of 9 reads bytes[3]; the empty check above keeps size - 1 from
        // wrapping around.
        const unsigned char byte = bytes[std::min<std::size_t>(position, bytes.size() - 1)];
        picked.push_back(byte == 0 ? 1 : byte);
    }
    std::sort(picked.begin(), picked.end());
    return picked;
}

}  // namespace tq

/*
 * Steps the xorshift64 state once per output byte, so fresh sources given equal requests produce
 * equal bytes.
 */
#include "support/test_services.hpp"

namespace tq::testing {

void CountingRandomSource::fill(std::span<std::byte> bytes) {
    for (std::byte& byte : bytes) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        byte = static_cast<std::byte>(state_ >> 24);
    }
}

}  // namespace tq::testing

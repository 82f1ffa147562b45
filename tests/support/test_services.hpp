#pragma once

#include "platform/platform_services.hpp"

#include <chrono>
#include <cstdint>

namespace tq::testing {

// A repeatable random source: an xorshift64 generator (state ^= state << 13,
// ^= state >> 7, ^= state << 17) from a fixed start; each byte is bits 24 to
// 31 of the state after one step.
class CountingRandomSource final : public RandomSource {
public:
    void fill(std::span<std::byte> bytes) override;

private:
    std::uint64_t state_ = 0x9e3779b97f4a7c15ULL;
};

// A clock stopped at a fixed moment.
class FixedClock final : public Clock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point moment) : moment_(moment) {}
    [[nodiscard]] std::chrono::system_clock::time_point now_utc() const override { return moment_; }

private:
    std::chrono::system_clock::time_point moment_;
};

}  // namespace tq::testing

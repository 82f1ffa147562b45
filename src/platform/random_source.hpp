#pragma once

#include <cstddef>
#include <span>

namespace tq {

// The system's cryptographically secure random source.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Fills every byte or fails the command.
    virtual void fill(std::span<std::byte> bytes) = 0;
};

// The kernel's source, through getrandom.
class KernelRandomSource final : public RandomSource {
public:
    void fill(std::span<std::byte> bytes) override;
};

}  // namespace tq

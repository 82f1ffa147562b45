#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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

// Every call draws this many bytes, whatever the count asked for.
inline constexpr std::size_t random_draw_bytes = 1024;

// The first n characters of the hex text of 1024 fresh random bytes; n above
// 2048 ends the command.
[[nodiscard]] std::string random_hex(RandomSource& source, std::uint32_t n);

// A fresh "mask_one" or "mask_two": 129 random hex digits read as one
// number, written as its decimal text (no leading zeros, "0" for zero).
[[nodiscard]] std::string random_mask(RandomSource& source);

}  // namespace tq

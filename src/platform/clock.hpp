#pragma once

#include <chrono>

namespace tq {

// The UTC wall clock, behind an interface so tests can fix the time.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::chrono::system_clock::time_point now_utc() const = 0;
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] std::chrono::system_clock::time_point now_utc() const override {
        return std::chrono::system_clock::now();
    }
};

}  // namespace tq

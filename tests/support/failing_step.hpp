#pragma once

#include "core/failure.hpp"
#include "core/files.hpp"

#include <string_view>

namespace tq::testing {

// Fails the k-th disk step (counted from 1) from its arming on, once, as a
// failing disk would; disarmed when it goes.
class FailingStep {
public:
    explicit FailingStep(int k) {
        set_file_fault_seam([this, k](std::string_view) {
            if (++steps_ == k) fail("injected failure");
        });
    }
    FailingStep(const FailingStep&) = delete;
    FailingStep& operator=(const FailingStep&) = delete;
    ~FailingStep() { set_file_fault_seam({}); }

private:
    int steps_ = 0;
};

}  // namespace tq::testing

#include "core/file_faults.hpp"

#include "core/failure.hpp"

namespace tq {
namespace {

// Per thread, so that a test's plan never reaches a worker of another test.
thread_local InjectedFileFaults* armed_faults = nullptr;

}  // namespace

InjectedFileFaults::InjectedFileFaults(std::size_t failing_operation, Then then)
    : remaining_(failing_operation), keeps_failing_(then == Then::crash), outer_(armed_faults) {
    armed_faults = this;
}

InjectedFileFaults::~InjectedFileFaults() { armed_faults = outer_; }

void check_file_operation() {
    InjectedFileFaults* faults = armed_faults;
    if (faults == nullptr) return;
    if (faults->fired_) {
        if (faults->keeps_failing_) fail("injected file fault");
        return;
    }
    if (--faults->remaining_ == 0) {
        faults->fired_ = true;
        fail("injected file fault");
    }
}

}  // namespace tq

#pragma once

#include <cstddef>

namespace tq {

// Called before every step that changes files on disk (create, write, sync,
// rename, remove). It does nothing unless a test has armed
// InjectedFileFaults on the calling thread; then it fails at the planned
// step.
void check_file_operation();

// A test's plan for the calling thread: the k-th file operation from now
// on fails, as a full disk or a lost drive would make it. With
// `Then::crash` every later one fails as well, so that the clean-up code
// changes nothing more and the disk stays as a crash at that step would
// leave it. Plans nest; the innermost one counts.
class InjectedFileFaults {
public:
    enum class Then { recover, crash };

    InjectedFileFaults(std::size_t failing_operation, Then then);
    InjectedFileFaults(const InjectedFileFaults&) = delete;
    InjectedFileFaults& operator=(const InjectedFileFaults&) = delete;
    ~InjectedFileFaults();

    // True once the planned operation has been reached.
    [[nodiscard]] bool fired() const { return fired_; }

private:
    friend void check_file_operation();

    std::size_t remaining_;
    bool keeps_failing_;
    bool fired_ = false;
    InjectedFileFaults* outer_;
};

}  // namespace tq

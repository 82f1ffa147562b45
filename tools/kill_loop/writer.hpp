#pragma once

#include "kill_loop/account.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tq::kill_loop {

// What the writer was doing when it was killed.
enum class Call : int { none, page_flow, small_save, large_save, theme, backup };
inline constexpr std::size_t call_kinds = 6;

[[nodiscard]] std::string_view call_name(Call call);

// The writer's progress, shared with the process that kills it, so that
// after the kill that process knows which writes may have been cut short:
// a write's new state may stand only while it is marked in flight. A
// process-shared mapping holds it; its atomics are lock-free.
struct WriterProgress {
    std::atomic<Call> in_flight{Call::none};
    std::atomic<std::uint64_t> next_record{1};
    // The record the vault held when the writer started, then the last one
    // whose save answered.
    std::atomic<std::uint64_t> committed_record{0};
    // The record of the save in flight, 0 when none.
    std::atomic<std::uint64_t> record_in_flight{0};
    std::atomic<int> committed_theme{0};
    std::atomic<bool> theme_in_flight{false};
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<Call>::is_always_lock_free);

// WriterProgress in memory shared with the child processes forked later.
class SharedProgress {
public:
    SharedProgress();
    SharedProgress(const SharedProgress&) = delete;
    SharedProgress& operator=(const SharedProgress&) = delete;
    ~SharedProgress();

    [[nodiscard]] WriterProgress& operator*() const { return *progress_; }
    [[nodiscard]] WriterProgress* operator->() const { return progress_; }

private:
    WriterProgress* progress_;
};

struct WriterPlan {
    FolderLock lock;
    std::size_t large_entries;
    std::uint64_t seed;
};

// The writer of a forked child: starts as the program does, enters the
// account with the keys of its login, then writes until it is killed,
// picking each write at random: a save of a small or a large record, a
// theme change (profile.json) or a start-up pass with its back-up. A write
// that does not answer as it should ends the process with a message.
[[noreturn]] void run_writer(const WriterPlan& plan, const AccountKeys& keys, WriterProgress& progress);

}  // namespace tq::kill_loop

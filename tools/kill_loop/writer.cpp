/*
 * Runs in the forked child and marks each write in the shared WriterProgress before and after it,
 * so the parent that kills it knows which write may have been cut short. SharedProgress maps that
 * struct into anonymous shared memory before the fork, so parent and child update the same
 * atomics.
 */
#include "kill_loop/writer.hpp"

#include "kill_loop/records.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <random>
#include <stdexcept>

namespace tq::kill_loop {
namespace {

// The exit status of a writer whose write went wrong.
constexpr int writer_failed = 3;

void save(HeadlessDriver& driver, WriterProgress& progress, std::size_t entries) {
    // next_record lives in shared memory, so ids keep rising across writers and never repeat, even
    // when a kill cuts a save off.
    const std::uint64_t id = progress.next_record++;
    progress.record_in_flight = id;
    expect_answer(driver, "save_user_data", saved_record({id, entries}), "success");
    // committed_record moves only after the answer; until record_in_flight is cleared, either id
    // may be on disk.
    progress.committed_record = id;
    progress.record_in_flight = 0;
}

void change_theme(HeadlessDriver& driver, WriterProgress& progress) {
    progress.theme_in_flight = true;
    expect_answer(driver, "theme_change", "", "success");
    // Themes alternate between 0 and 1: 1 - 0 = 1, 1 - 1 = 0.
    progress.committed_theme = 1 - progress.committed_theme;
    progress.theme_in_flight = false;
}

void write_once(HeadlessDriver& driver, WriterProgress& progress, Call call, std::size_t large_entries) {
    progress.in_flight = call;
    switch (call) {
    case Call::small_save: save(driver, progress, small_record_entries); break;
    case Call::large_save: save(driver, progress, large_entries); break;
    case Call::theme: change_theme(driver, progress); break;
    // A start-up pass that answers "old" and makes its back-up.
    case Call::backup: expect_answer(driver, "initial_startup", "", "old"); break;
    default: throw std::logic_error("not a write");
    }
    // Cleared only after the write answered, so a kill here counts as between calls.
    progress.in_flight = Call::none;
}

}  // namespace

std::string_view call_name(Call call) {
    switch (call) {
    case Call::page_flow: return "page flow";
    case Call::small_save: return "small save";
    case Call::large_save: return "large save";
    case Call::theme: return "theme change";
    case Call::backup: return "start-up back-up";
    default: return "between calls";
    }
}

SharedProgress::SharedProgress() {
    // A MAP_SHARED anonymous mapping stays shared across fork, unlike the heap.
    void* memory = ::mmap(nullptr, sizeof(WriterProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("cannot map the writer's progress");
    progress_ = new (memory) WriterProgress;
}

SharedProgress::~SharedProgress() {
    // The object was made with placement new, so its destructor is called by hand before
    // unmapping.
    progress_->~WriterProgress();
    ::munmap(progress_, sizeof(WriterProgress));
}

void run_writer(const WriterPlan& plan, const AccountKeys& keys, WriterProgress& progress) {
    constexpr Call writes[] = {Call::small_save, Call::large_save, Call::theme, Call::backup};
    try {
        // Marks the start-up and account entry so a kill there is counted as page flow.
        progress.in_flight = Call::page_flow;
        HeadlessDriver driver(plan.lock->folder(), system_services(), command_table, {}, plan.lock);
        enter_account(driver);
        keys.fill(driver.context().storage);
        progress.in_flight = Call::none;
        // Seeded from the plan, which the parent draws anew for each kill, so each writer's choice
        // of writes can be replayed from --seed.
        std::mt19937_64 pick(plan.seed);
        while (true) write_once(driver, progress, writes[pick() % std::size(writes)], plan.large_entries);
    } catch (const std::exception& error) {
        // The process then exits with writer_failed rather than by SIGKILL, which the parent
        // counts as a writer that ended.
        std::cerr << "writer: " << error.what() << std::endl;
    }
    // No clean-up of any kind: the writer only ever ends by a kill or here.
    ::_exit(writer_failed);
}

}  // namespace tq::kill_loop

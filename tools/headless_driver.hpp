#pragma once

#include "app/dispatcher.hpp"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace tq {

// Runs page calls without a window: one JSON line in, one JSON line out.
// In: {"cmd": NAME, "args": OBJECT, "id": ANY}, "args" and "id" optional.
// Out, once the call's task has ended: {"answer": VALUE}, {"rejected": TEXT}
// or {"no_answer": true}, with the call's "id" when it carried one; a line
// that is no such call gives {"invalid_line": TEXT}.
class HeadlessDriver {
public:
    // Over the base folder the lock holds, or without one (tests) over the
    // base folder a start in start_folder works on.
    HeadlessDriver(const std::filesystem::path& start_folder, PlatformServices services,
                   std::span<const CommandRow> table = command_table, CommandSettings settings = {},
                   std::shared_ptr<const DataFolderLock> lock = nullptr);
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;
    ~HeadlessDriver();

    // Runs one call to its end and gives its output line.
    [[nodiscard]] std::string run_line(const std::string& line);

    // Runs every line of the input. One at a time, or, when concurrent,
    // each call starting as soon as it is read and its line written when
    // it ends, in whatever order calls end; returns when all have ended.
    void run_lines(std::istream& input, std::ostream& output, bool concurrent);
    // The same for the lines of a file descriptor, read in large blocks.
    void run_lines(int input, std::ostream& output, bool concurrent);

    [[nodiscard]] Context& context() { return context_; }

private:
    // Runs the lines that next_line gives until it gives none.
    void run_all(const std::function<bool(std::string&)>& next_line, std::ostream& output, bool concurrent);
    // Starts the call of one line; `written` gets its output line once.
    void start_line(const std::string& line, std::function<void(const std::string&)> written);

    Context context_;
    TaskPool pool_;
    Dispatcher dispatcher_;
    std::mutex lock_;
    std::condition_variable all_ended_;
    std::size_t running_ = 0;
};

}  // namespace tq

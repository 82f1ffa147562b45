#pragma once

#include "app/dispatcher.hpp"

#include <filesystem>
#include <string>

namespace tq {

// Runs page calls without a window: one JSON line in, one JSON line out.
// In: {"cmd": NAME, "args": OBJECT}, "args" optional. Out, once the call's
// task has ended: {"answer": VALUE}, {"rejected": TEXT} or {"no_answer": true};
// a line that is no such call gives {"invalid_line": TEXT}.
class HeadlessDriver {
public:
    HeadlessDriver(const std::filesystem::path& start_folder, PlatformServices services);
    HeadlessDriver(const std::filesystem::path& start_folder, PlatformServices services, CommandBodies bodies);
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;
    ~HeadlessDriver();

    [[nodiscard]] std::string run_line(const std::string& line);
    [[nodiscard]] Context& context() { return context_; }

private:
    Context context_;
    TaskPool pool_;
    Dispatcher dispatcher_;
};

}  // namespace tq

#pragma once

#include "support/temp_folder.hpp"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tq::testing {

// How a child program starts: its working folder, its environment (the
// test's own, with these variables set, "NAME=VALUE", or unset) and umask.
struct ChildSetting {
    std::filesystem::path folder = std::filesystem::current_path();
    std::vector<std::string> set = {};
    std::vector<std::string> unset = {};
    mode_t umask = 022;
};

// A program run as a child of the test straight from its path, never through
// a shell: its standard input is a pipe the test holds open until it closes
// it, its output and error output go to files. Killed and reaped when the
// object goes, if it still runs.
class ChildProgram {
public:
    ChildProgram(const std::vector<std::string>& arguments, const ChildSetting& setting = {});
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    ~ChildProgram();

    [[nodiscard]] pid_t pid() const { return pid_; }
    void send(int signal) const;
    void write_input(const std::string& text) const;
    void close_input();
    // The exit status, 128 + the signal for a child a signal ended, or
    // nothing when it still runs after `limit`.
    [[nodiscard]] std::optional<int> wait(std::chrono::milliseconds limit);
    [[nodiscard]] bool running();
    [[nodiscard]] std::string output() const;
    [[nodiscard]] std::string errors() const;

private:
    TempFolder files_;
    pid_t pid_ = -1;
    int input_ = -1;
    std::optional<int> status_;
};

// Runs a program to its end (at most a minute), with its input closed at
// once; its exit status (nothing when it did not end), output and errors.
struct ChildRun {
    std::optional<int> status;
    std::string output;
    std::string errors;
};
[[nodiscard]] ChildRun run_child(const std::vector<std::string>& arguments, const ChildSetting& setting = {});

// Asks `done` every 50 ms until it holds or `limit` has passed; its last
// answer.
[[nodiscard]] bool eventually(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace tq::testing

#include "platform/child_process.hpp"

#include "core/failure.hpp"
#include "core/file_descriptor.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>

namespace tq {
namespace {

// The null-terminated pointer array that exec takes; it points into the
// strings, which must outlive it.
std::vector<char*> exec_array(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// The file actions of one spawn: standard input and error on /dev/null,
// standard output into the pipe's writing end.
class SpawnActions {
public:
    explicit SpawnActions(int output) {
        if (::posix_spawn_file_actions_init(&actions_) != 0) fail("cannot prepare a child process");
        if (::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0 ||
            ::posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO) != 0 ||
            ::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0) != 0) {
            ::posix_spawn_file_actions_destroy(&actions_);
            fail("cannot prepare a child process");
        }
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    [[nodiscard]] const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

// A started child: killed and reaped when this goes away. Killing one that
// has already ended is harmless, since it stays a zombie until reaped.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

private:
    pid_t pid_;
};

// Reads until the writing end closes or the deadline passes.
std::string read_until_closed(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string output;
    std::array<char, 4096> buffer;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) fail("the child process did not end in time");
        pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) fail("cannot wait for the child process");
        if (ready <= 0) continue;
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("cannot read the child process's output");
        if (got == 0) return output;
        output.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

std::string run_for_output(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           std::chrono::milliseconds time_out) {
    if (arguments.empty()) fail("no program to run");
    const auto deadline = std::chrono::steady_clock::now() + time_out;
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) fail("cannot make a pipe");
    FileDescriptor reading(ends[0]);
    FileDescriptor writing(ends[1]);
    const SpawnActions actions(writing.get());
    const auto argv = exec_array(arguments);
    const auto envp = exec_array(environment);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), envp.data()) != 0)
        fail("cannot start " + arguments.front());
    const ChildProcess child(pid);
    // Only the child may hold the writing end, or the end of its output
    // would never be seen.
    if (!writing.close_checked()) fail("cannot close a pipe");
    return read_until_closed(reading.get(), deadline);
}

}  // namespace tq

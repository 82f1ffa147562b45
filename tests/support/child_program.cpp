/*
 * Starts a program by fork and execve, with a pipe as its input and two files in its own temporary
 * folder for output and errors, then tracks its exit. The constructor builds argv and the
 * environment before forking, so the child only duplicates descriptors, changes folder, clears its
 * signal mask, sets the umask and execs. running() reaps the child without blocking and keeps the
 * status. wait(), the destructor and run_child all rely on that kept status, and once it is set
 * waitpid is never called again.
 */
#include "support/child_program.hpp"

#include "core/file_descriptor.hpp"
#include "core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace tq::testing {
namespace {

using namespace std::chrono_literals;

// The test's environment with the setting's changes, as execve takes it.
std::vector<std::string> environment_of(const ChildSetting& setting) {
    std::vector<std::string> variables;
    // An inherited variable is kept unless unset names it or set overrides it. The set entries are
    // then appended, so set {"HOME=/x"} replaces the inherited HOME rather than adding a second
    // one.
    for (char** variable = environ; *variable; ++variable) {
        const std::string pair = *variable;
        const std::string name = pair.substr(0, pair.find('='));
        bool dropped = false;
        for (const std::string& unset : setting.unset) dropped = dropped || unset == name;
        for (const std::string& set : setting.set) dropped = dropped || set.substr(0, set.find('=')) == name;
        if (!dropped) variables.push_back(pair);
    }
    variables.insert(variables.end(), setting.set.begin(), setting.set.end());
    return variables;
}

// The pointers point into texts, which must outlive the result unchanged; execve needs the
// trailing null.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> all;
    for (std::string& text : texts) all.push_back(text.data());
    all.push_back(nullptr);
    return all;
}

int output_file(const std::filesystem::path& path) {
    // Close-on-exec keeps this descriptor out of the program; the child reaches the file only
    // through dup2, whose copy does not carry the flag.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot make " + path.string());
    return fd;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void become(char* const* argv, char* const* envp, const ChildSetting& setting, int input, int output,
                         int errors) {
    sigset_t none;
    sigemptyset(&none);
    // Any setup failure ends the child with 127, as a failed execve does; _exit skips the parent's
    // exit handlers and copied stdio buffers.
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(errors, STDERR_FILENO) < 0 ||
        ::chdir(setting.folder.c_str()) != 0 || ::sigprocmask(SIG_SETMASK, &none, nullptr) != 0)
        ::_exit(127);
    ::umask(setting.umask);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

}  // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& arguments, const ChildSetting& setting) {
    std::vector<std::string> argument_texts = arguments;
    std::vector<std::string> variables = environment_of(setting);
    const std::vector<char*> argv = pointers(argument_texts);
    const std::vector<char*> envp = pointers(variables);
    const FileDescriptor output(output_file(files_.path() / "output"));
    const FileDescriptor errors(output_file(files_.path() / "errors"));
    int pipe_ends[2];
    // Close-on-exec keeps the write end out of the program, so closing input_ in the test gives
    // the program end of input.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    pid_ = ::fork();
    if (pid_ == 0) become(argv.data(), envp.data(), setting, pipe_ends[0], output.get(), errors.get());
    ::close(pipe_ends[0]);
    input_ = pipe_ends[1];
    if (pid_ < 0) throw std::runtime_error("cannot start " + arguments.front());
}

ChildProgram::~ChildProgram() {
    close_input();
    // Kills and reaps only a child whose status was never collected, so a finished child is not
    // waited for twice.
    if (!status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void ChildProgram::send(int signal) const { ::kill(pid_, signal); }

void ChildProgram::write_input(const std::string& text) const { write_all(input_, text); }

void ChildProgram::close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

std::optional<int> ChildProgram::wait(std::chrono::milliseconds limit) {
    (void)eventually([this] { return !running(); }, limit);
    return status_;
}

bool ChildProgram::running() {
    if (status_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    // A child ended by SIGKILL (9) gives 137; a normal exit gives its own code.
    status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return false;
}

std::string ChildProgram::output() const { return read_outside_file(files_.path() / "output"); }

std::string ChildProgram::errors() const { return read_outside_file(files_.path() / "errors"); }

ChildRun run_child(const std::vector<std::string>& arguments, const ChildSetting& setting) {
    ChildProgram child(arguments, setting);
    child.close_input();
    // Input is closed first, so a program that reads its input sees its end instead of waiting out
    // the minute.
    const auto status = child.wait(1min);
    return {status, child.output(), child.errors()};
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    // done is asked before the deadline is checked, so a condition true at once answers true even
    // with a zero limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

}  // namespace tq::testing

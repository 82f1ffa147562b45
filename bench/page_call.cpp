// A page call carrying an 8 MB argument, a vault's UserData as JSON text,
// as the headless driver takes it: the whole driver process reading the
// line from its standard input, parsing and dispatching it (get_random ends
// at once on such a text, so the call's own work is nil), and the parse of
// the line alone. bench/page_call_peer.py reads and parses the same line
// with Python's json module. Where the window is built, the same call as
// the window's bridge receives it (its payload a JSON text in a JSON
// string) is parsed too.
#include "core/json_text.hpp"
#ifdef TQ_BENCH_BRIDGE
#include "shell/bridge_messages.hpp"
#endif

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t argument_bytes = 8u << 20;

// Notes with a quote, a line break and a non-ASCII letter each, as the
// vault view sends them, until the text holds argument_bytes.
std::string user_data_text() {
    std::string text = R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],)"
                       R"("passCard":[]},"notes":[)";
    for (int n = 0; text.size() < argument_bytes; ++n) {
        if (n > 0) text.push_back(',');
        tq::append_compact(text, tq::Json{{"secure", "0"},
                                          {"title", "Note " + std::to_string(n) + " \xc3\xa9t\xc3\xa9"},
                                          {"body", "line one \"quoted\"\nline two " + std::string(160, 'x')},
                                          {"uid", std::to_string(2000000 + n)}});
    }
    text += "]}";
    return text;
}

const std::string& call_line() {
    static const std::string line =
        tq::compact(tq::Json{{"cmd", "get_random"}, {"args", {{"data", user_data_text()}}}}) + "\n";
    return line;
}

// A folder holding the call's line, removed when the benchmark ends.
class LineFile {
public:
    LineFile() {
        std::string pattern = (fs::temp_directory_path() / "tq-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder_ = pattern;
        std::ofstream(path(), std::ios::binary) << call_line();
    }
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;
    ~LineFile() { fs::remove_all(folder_); }

    [[nodiscard]] fs::path folder() const { return folder_; }
    [[nodiscard]] fs::path path() const { return folder_ / "call.jsonl"; }

private:
    fs::path folder_;
};

// Runs the driver in the folder with the line on its standard input and its
// output dropped; waits for it to end.
void run_driver(const LineFile& file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, file.path().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, file.folder().c_str());
    char program[] = TQ_DRIVER;
    char* arguments[] = {program, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, &actions, nullptr, arguments, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void set_bytes(benchmark::State& state) {
    state.counters["line_MB"] = static_cast<double>(call_line().size()) / (1 << 20);
}

void BM_DriverPageCall(benchmark::State& state) {
    const LineFile file;
    for (auto _ : state) run_driver(file);
    set_bytes(state);
}
BENCHMARK(BM_DriverPageCall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseCallLine(benchmark::State& state) {
    const std::string& line = call_line();
    for (auto _ : state) benchmark::DoNotOptimize(tq::read_json_text(line));
    set_bytes(state);
}
BENCHMARK(BM_ParseCallLine)->Unit(benchmark::kMillisecond);

#ifdef TQ_BENCH_BRIDGE
void BM_ParseBridgeMessage(benchmark::State& state) {
    const tq::Json call = tq::read_json_text(call_line());
    const std::string message = tq::compact(tq::Json{{"id", 1}, {"call", "invoke"}, {"payload", tq::compact(call)}});
    for (auto _ : state) benchmark::DoNotOptimize(tq::parse_bridge_message(message));
    state.counters["message_MB"] = static_cast<double>(message.size()) / (1 << 20);
}
BENCHMARK(BM_ParseBridgeMessage)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

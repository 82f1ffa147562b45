#include "headless_driver.hpp"
#include "core/failure.hpp"

#include <future>
#include <istream>
#include <ostream>

namespace tq {
namespace {

// What came back for one call, filled from the pool's threads.
struct Outcome {
    std::mutex lock;
    Json line = {{"no_answer", true}};
};

// One output line; bytes that are not UTF-8 (a line read from standard
// input can hold any) are shown as U+FFFD instead of ending the driver.
std::string output_line(const Json& line) { return line.dump(-1, ' ', false, Json::error_handler_t::replace); }

ReplyChannel recording_channel(const std::shared_ptr<Outcome>& outcome, std::function<void()> ended) {
    return ReplyChannel{
        .resolve =
            [outcome](const Json& answer) {
                std::lock_guard guard(outcome->lock);
                outcome->line = {{"answer", answer}};
            },
        .reject =
            [outcome](const std::string& error) {
                std::lock_guard guard(outcome->lock);
                outcome->line = {{"rejected", error}};
            },
        .ended = std::move(ended),
    };
}

// The call of a line, or null when the line is no call.
Json call_of(const std::string& line) {
    Json call;
    try {
        call = parse_json(line);
    } catch (const CommandFailure&) {
        return Json();
    }
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) return Json();
    return call;
}

}  // namespace

HeadlessDriver::HeadlessDriver(const std::filesystem::path& start_folder, PlatformServices services,
                               std::span<const CommandRow> table, CommandSettings settings)
    : context_(start_folder, std::move(services), settings), dispatcher_(context_, pool_, table) {}

HeadlessDriver::~HeadlessDriver() { pool_.leave(); }

void HeadlessDriver::start_line(const std::string& line, std::function<void(const std::string&)> written) {
    const Json call = call_of(line);
    if (call.is_null()) return written(output_line(Json{{"invalid_line", line}}));
    auto outcome = std::make_shared<Outcome>();
    auto ended = [this, outcome, written = std::move(written), id = call.value("id", Json())] {
        Json result;
        {
            std::lock_guard guard(outcome->lock);
            result = outcome->line;
        }
        if (!id.is_null()) result["id"] = id;
        written(output_line(result));
        std::lock_guard guard(lock_);
        if (--running_ == 0) all_ended_.notify_all();
    };
    {
        std::lock_guard guard(lock_);
        ++running_;
    }
    dispatcher_.invoke_handler(PageCall{
        .name = call["cmd"].get<std::string>(),
        .arguments = call.value("args", Json()),
        .reply = recording_channel(outcome, std::move(ended)),
    });
}

std::string HeadlessDriver::run_line(const std::string& line) {
    std::promise<std::string> written;
    auto result = written.get_future();
    start_line(line, [&written](const std::string& text) { written.set_value(text); });
    return result.get();
}

void HeadlessDriver::run_lines(std::istream& input, std::ostream& output, bool concurrent) {
    std::mutex output_lock;
    auto write = [&](const std::string& text) {
        std::lock_guard guard(output_lock);
        output << text << std::endl;
    };
    std::string line;
    while (std::getline(input, line)) {
        if (line.empty()) continue;
        if (concurrent)
            start_line(line, write);
        else
            write(run_line(line));
    }
    std::unique_lock guard(lock_);
    all_ended_.wait(guard, [this] { return running_ == 0; });
}

}  // namespace tq

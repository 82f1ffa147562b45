#include "headless_driver.hpp"

#include "app/command_bodies.hpp"
#include "core/failure.hpp"

#include <future>
#include <mutex>

namespace tq {
namespace {

// What came back for one call, filled from the pool's threads.
struct Outcome {
    std::mutex lock;
    Json line = {{"no_answer", true}};
    std::promise<void> ended;
};

// One output line; bytes that are not UTF-8 (a line read from standard
// input can hold any) are shown as U+FFFD instead of ending the driver.
std::string output_line(const Json& line) { return line.dump(-1, ' ', false, Json::error_handler_t::replace); }

ReplyChannel recording_channel(const std::shared_ptr<Outcome>& outcome) {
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
        .ended = [outcome] { outcome->ended.set_value(); },
    };
}

}  // namespace

HeadlessDriver::HeadlessDriver(const std::filesystem::path& start_folder, PlatformServices services)
    : HeadlessDriver(start_folder, std::move(services), all_command_bodies()) {}

HeadlessDriver::HeadlessDriver(const std::filesystem::path& start_folder, PlatformServices services,
                               CommandBodies bodies)
    : context_(start_folder, std::move(services)), dispatcher_(context_, std::move(bodies), pool_) {}

HeadlessDriver::~HeadlessDriver() { pool_.join(); }

std::string HeadlessDriver::run_line(const std::string& line) {
    Json call;
    try {
        call = parse_json(line);
    } catch (const CommandFailure&) {
        // Left null: reported below like any other line that is no call.
    }
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string())
        return output_line(Json{{"invalid_line", line}});
    auto outcome = std::make_shared<Outcome>();
    auto ended = outcome->ended.get_future();
    dispatcher_.invoke_handler(PageCall{
        .name = call["cmd"].get<std::string>(),
        .arguments = call.contains("args") ? call["args"] : Json(),
        .reply = recording_channel(outcome),
    });
    ended.wait();
    std::lock_guard guard(outcome->lock);
    return output_line(outcome->line);
}

}  // namespace tq

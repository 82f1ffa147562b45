/*
 * Reads page calls as JSON lines, hands each one to the dispatcher and writes one output line per
 * call once its task ends. Each call gets an Outcome shared by the reply channel, which the pool's
 * threads fill, and an ended callback that reads it, adds the call's id, writes the line and
 * lowers the running count. run_line waits on a promise for that single line. run_all either does
 * that line by line or, when concurrent, starts each call and at the end waits until the running
 * count is back to zero.
 */
#include "headless_driver.hpp"

#include "core/failure.hpp"
#include "core/large_text.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <istream>
#include <ostream>
#include <vector>

namespace tq {
namespace {

// What came back for one call, filled from the pool's threads.
struct Outcome {
    std::mutex lock;
    // This stays as the line when the call ends without resolve or reject having run.
    Json line = {{"no_answer", true}};
};

// One output line; bytes that are not UTF-8 (a line read from standard
// input can hold any) are shown as U+FFFD instead of ending the driver.
std::string output_line(const Json& line) { return compact(line, InvalidUtf8::replaced); }

// resolve and reject only store the line, and writing waits for ended, so when both run, the later
// one is written.
ReplyChannel recording_channel(const std::shared_ptr<Outcome>& outcome, std::function<void()> ended) {
    return ReplyChannel{
        .resolve =
            [outcome](Json answer) {
                Json line = Json::object();
                line["answer"] = std::move(answer);
                // Locked because resolve can run on a pool thread while ended reads the outcome.
                std::lock_guard guard(outcome->lock);
                outcome->line = std::move(line);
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
        // Text that does not parse becomes an invalid line instead of ending the driver.
        call = read_json_text(line);
    } catch (const CommandFailure&) {
        return Json();
    }
    // Only an object with a text cmd is a call; [1] or {"cmd":2} both give invalid_line.
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) return Json();
    return call;
}

// Reads the lines of a file in large blocks: a page call that carries a
// whole vault is a line of megabytes.
class BlockLineReader {
public:
    explicit BlockLineReader(int input) : input_(input), block_(block_bytes) {}

    // The next line, without its line break; false at the end of the input.
    // A last line without a break counts; a read error ends the input.
    [[nodiscard]] bool next(std::string& line) {
        line.clear();
        while (true) {
            const char* begin = block_.data() + start_;
            // Searches only the unread part of the block, from start_ to end_.
            const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', end_ - start_));
            if (newline != nullptr) {
                append_large_text(line, std::string_view(begin, static_cast<std::size_t>(newline - begin)));
                // Moves past the newline, so the next call starts on the following line.
                start_ += static_cast<std::size_t>(newline - begin) + 1;
                return true;
            }
            // With no break left in this block, the rest joins the line and the block is refilled,
            // so a line can span many blocks.
            append_large_text(line, std::string_view(begin, end_ - start_));
            start_ = end_ = 0;
            // Once the input has ended, no further read is tried; a last line without a break is
            // still given, while an empty remainder means the end.
            if (ended_ || !fill()) return !line.empty();
        }
    }

private:
    static constexpr std::size_t block_bytes = std::size_t{1} << 20;

    [[nodiscard]] bool fill() {
        ssize_t got = 0;
        do {
            got = ::read(input_, block_.data(), block_.size());
        } while (got < 0 && errno == EINTR);
        ended_ = got <= 0;
        end_ = ended_ ? 0 : static_cast<std::size_t>(got);
        return !ended_;
    }

    int input_;
    std::vector<char> block_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

}  // namespace

HeadlessDriver::HeadlessDriver(const std::filesystem::path& start_folder, PlatformServices services,
                               std::span<const CommandRow> table, CommandSettings settings,
                               std::shared_ptr<const DataFolderLock> lock)
    : context_(start_folder, std::move(services), settings, std::move(lock)), dispatcher_(context_, pool_, table) {}

// Runs before any member is destroyed, so the pool is left while dispatcher_ and context_ still
// exist.
HeadlessDriver::~HeadlessDriver() { pool_.leave(); }

void HeadlessDriver::start_line(const std::string& line, std::function<void(const std::string&)> written) {
    Json call = call_of(line);
    // An invalid line is answered at once on this thread and is never counted in running_.
    if (call.is_null()) return written(output_line(Json{{"invalid_line", line}}));
    auto outcome = std::make_shared<Outcome>();
    // The id is captured by value here, before call's args are moved out below.
    auto ended = [this, outcome, written = std::move(written), id = call.value("id", Json())] {
        Json result;
        {
            std::lock_guard guard(outcome->lock);
            result = std::move(outcome->line);
        }
        // A null id counts as absent, so {"id":null} gives a line without an id.
        if (!id.is_null()) result["id"] = id;
        written(output_line(result));
        std::lock_guard guard(lock_);
        // Lowered under lock_, so run_all's wait sees the last call end.
        if (--running_ == 0) all_ended_.notify_all();
    };
    {
        // Counted before invoke_handler, so a call that ends at once cannot take the unsigned
        // count below zero or let run_all return early.
        std::lock_guard guard(lock_);
        ++running_;
    }
    const auto arguments = call.find("args");
    dispatcher_.invoke_handler(PageCall{
        .name = call["cmd"].get<std::string>(),
        .arguments = arguments == call.end() ? Json() : std::move(*arguments),
        .reply = recording_channel(outcome, std::move(ended)),
    });
}

std::string HeadlessDriver::run_line(const std::string& line) {
    std::promise<std::string> written;
    auto result = written.get_future();
    // The callback holds a reference to this local promise, so get must block until ended has run.
    start_line(line, [&written](const std::string& text) { written.set_value(text); });
    return result.get();
}

void HeadlessDriver::run_lines(std::istream& input, std::ostream& output, bool concurrent) {
    run_all([&input](std::string& line) { return static_cast<bool>(std::getline(input, line)); }, output, concurrent);
}

void HeadlessDriver::run_lines(int input, std::ostream& output, bool concurrent) {
    BlockLineReader reader(input);
    run_all([&reader](std::string& line) { return reader.next(line); }, output, concurrent);
}

void HeadlessDriver::run_all(const std::function<bool(std::string&)>& next_line, std::ostream& output,
                             bool concurrent) {
    std::mutex output_lock;
    auto write = [&](const std::string& text) {
        std::lock_guard guard(output_lock);
        // endl flushes each line, so a reader on the pipe sees it as soon as its call ends.
        output << text << std::endl;
    };
    std::string line;
    while (next_line(line)) {
        // Blank lines are skipped and give no output.
        if (line.empty()) continue;
        if (concurrent)
            start_line(line, write);
        else
            write(run_line(line));
    }
    std::unique_lock guard(lock_);
    // Waits for concurrent calls still running; in sequential mode running_ is already zero here.
    all_ended_.wait(guard, [this] { return running_ == 0; });
}

}  // namespace tq

/*
 * Tests how the Dispatcher and HeadlessDriver handle many calls at once. The cases are: held calls
 * that leave other calls free to run, data-folder commands that never overlap, a throwing
 * continuation that ends only its own call, answers written as calls end with their ids echoed,
 * and a pool that leaves without sitting out a pending timer. AnswerBook gathers the answers under
 * a mutex, keyed by call number. HeldAnswers parks calls on hour-long timers until release cancels
 * them. Each test installs its bodies through table_with and bound.
 */
#include "app/dispatcher.hpp"
#include "headless_driver.hpp"
#include "support/stand_in_table.hpp"
#include "support/temp_folder.hpp"
#include "vault/digests.hpp"

#include <asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tq {
namespace {

// Collects answers of many calls in flight at once.
class AnswerBook {
public:
    // Each channel files answers under its own call number. A reject is stored as {"rejected":
    // error}, so a test can tell it apart from a resolve. ended is left empty.
    ReplyChannel channel(int call) {
        return ReplyChannel{
            .resolve = [this, call](const Json& answer) { record(call, answer); },
            .reject =
                [this, call](const std::string& error) {
                    record(call, Json{{"rejected", error}});
                },
            .ended = {},
        };
    }
    // Blocks up to 60 seconds until at least count answers exist. On timeout, ASSERT_TRUE ends the
    // test rather than letting it hang.
    void wait_for(std::size_t count) {
        std::unique_lock guard(lock_);
        ASSERT_TRUE(changed_.wait_for(guard, std::chrono::seconds(60), [&] { return answers_.size() >= count; }));
    }
    // Returns a copy taken under the lock, so it can be read while answers are still arriving.
    std::map<int, Json> answers() {
        std::lock_guard guard(lock_);
        return answers_;
    }

private:
    // emplace keeps the first answer for a call number and never overwrites it, so the map's size
    // counts distinct calls that answered.
    void record(int call, const Json& answer) {
        std::lock_guard guard(lock_);
        answers_.emplace(call, answer);
        changed_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::map<int, Json> answers_;
};

// Bodies that answer only when the test releases them, waiting on timers
// that hold no thread meanwhile.
class HeldAnswers {
public:
    HeldAnswers() = default;
    HeldAnswers(const HeldAnswers&) = delete;
    HeldAnswers& operator=(const HeldAnswers&) = delete;
    // Lets a failed test end instead of waiting for the timers.
    ~HeldAnswers() { release(); }

    // The timer is stored before async_wait so that release can always reach it. The handler
    // ignores its error code, so a cancelled wait and a finished one both send nothing. Capturing
    // the shared_ptr keeps the timer alive until its handler runs.
    void hold(const PendingCall& call) {
        auto timer = std::make_shared<asio::steady_timer>(call.executor(), std::chrono::hours(1));
        {
            std::lock_guard guard(lock_);
            timers_.push_back(timer);
        }
        timer->async_wait(call.guard([timer, reply = call.reply()](const std::error_code&) { reply.send_nothing(); }));
    }
    // Spins without a timeout until count timers are registered.
    void wait_until_held(std::size_t count) {
        for (;;) {
            {
                std::lock_guard guard(lock_);
                if (timers_.size() >= count) return;
            }
            std::this_thread::yield();
        }
    }
    // Cancelling runs each pending handler, and each held call then answers with null, as the
    // first test expects.
    void release() {
        std::lock_guard guard(lock_);
        for (const auto& timer : timers_) timer->cancel();
    }

private:
    std::mutex lock_;
    std::vector<std::shared_ptr<asio::steady_timer>> timers_;
};

// The calls a test holds; bodies are plain functions, so they reach it here.
HeldAnswers* held_answers = nullptr;

// A pool of only 4 threads holds 40 calls open while 300 hashing calls must still all finish. This
// shows that a held call occupies no thread.
TEST(Concurrency, ManyCallsInFlightGetTheirOwnAnswersWhileOthersWait) {
    testing::TempFolder folder;
    Context context(folder.path(), system_services());
    TaskPool pool(4);
    HeldAnswers held;
    // The body passed to bound is a captureless lambda, so it reaches the holder through this
    // global.
    held_answers = &held;
    const auto table = testing::table_with(
        {{"set_clipboard",
          bound<[](const std::string&, Context&, const PendingCall& call) { held_answers->hold(call); }>()}});
    Dispatcher dispatcher(context, pool, table);
    AnswerBook book;

    constexpr int waiting_calls = 40;
    constexpr int hashing_calls = 300;
    // Held calls use numbers -1 to -40, so they can never collide with hashing calls 0 to 299.
    for (int call = 0; call < waiting_calls; ++call)
        dispatcher.invoke_handler({"set_clipboard", {{"data", "x"}}, book.channel(-1 - call)});
    // Waits until all 40 are held, so the hashing calls really do overlap with them.
    held.wait_until_held(waiting_calls);
    for (int call = 0; call < hashing_calls; ++call) {
        // Call 5, for example, sends the text ["5"] and must get back sha256_hex of that same
        // text.
        const Json input = Json::array({std::to_string(call)});
        dispatcher.invoke_handler({"get_sha256", {{"data", compact(input)}}, book.channel(call)});
    }
    book.wait_for(hashing_calls);
    auto answers = book.answers();
    // Exactly 300 answers means none of the negative numbers has answered yet.
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(hashing_calls)) << "a held call answered early";
    for (int call = 0; call < hashing_calls; ++call)
        EXPECT_EQ(answers.at(call), sha256_hex(compact(Json::array({std::to_string(call)})))) << call;

    // After release, all 340 calls must answer, and each held one must answer null.
    held.release();
    book.wait_for(hashing_calls + waiting_calls);
    for (int call = 1; call <= waiting_calls; ++call) EXPECT_EQ(book.answers().at(-call), nullptr);
}

// Fifty load_profile calls run on 8 threads. Each entry bumps an atomic count, and any entry that
// finds it non-zero marks an overlap. The 2 ms sleep widens the window in which an overlap could
// happen.
TEST(Concurrency, DataFolderCommandsNeverOverlap) {
    testing::TempFolder folder;
    Context context(folder.path(), system_services());
    // These are static because the captureless lambda in the template argument cannot capture
    // locals.
    static std::atomic<int> inside = 0;
    static std::atomic<bool> overlapped = false;
    const auto table = testing::table_with({{"load_profile", bound<[](Context&) {
                                                 if (inside.fetch_add(1) != 0) overlapped = true;
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                                 inside.fetch_sub(1);
                                                 return std::string("list");
                                             }>()}});
    TaskPool pool(8);
    Dispatcher dispatcher(context, pool, table);
    AnswerBook book;
    for (int call = 0; call < 50; ++call) dispatcher.invoke_handler({"load_profile", {}, book.channel(call)});
    book.wait_for(50);
    EXPECT_FALSE(overlapped);
}

// Waits briefly on a timer, then fails in the continuation: outside the
// guard that would end the process.
void throw_after_a_wait(Context&, const PendingCall& call) {
    // The shared_ptr captured in the handler keeps the timer alive until the handler throws.
    auto timer = std::make_shared<asio::steady_timer>(call.executor(), std::chrono::milliseconds(1));
    timer->async_wait(
        call.guard([timer](const std::error_code&) { throw std::runtime_error("continuation failure"); }));
}

// Answers after a wait long enough for every quick call to end first.
void answer_after_a_second(Context&, const PendingCall& call) {
    auto timer = std::make_shared<asio::steady_timer>(call.executor(), std::chrono::seconds(1));
    timer->async_wait(call.guard([timer, reply = call.reply()](const std::error_code&) { reply.send_text("late"); }));
}

// Set once the minute-long timer is armed, so the test leaves the pool only after a wait is
// actually pending.
std::atomic<bool> minute_wait_armed = false;

// Answers after the wipe-long wait of a clipboard copy.
void answer_after_a_minute(const std::string&, Context&, const PendingCall& call) {
    auto timer = std::make_shared<asio::steady_timer>(call.executor(), std::chrono::seconds(60));
    timer->async_wait(call.guard([timer, reply = call.reply()](const std::error_code&) { reply.send_nothing(); }));
    minute_wait_armed = true;
}

std::vector<std::string> output_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(Concurrency, AThrowingContinuationEndsOnlyItsOwnCall) {
    testing::TempFolder folder;
    const auto table = testing::table_with({{"sync", bound<throw_after_a_wait>()}});
    HeadlessDriver driver(folder.path(), system_services(), table);
    std::istringstream input(R"({"cmd":"sync","id":1})"
                             "\n"
                             R"({"cmd":"get_sha256","args":{"data":"[]"},"id":2})");
    std::ostringstream output;
    driver.run_lines(input, output, true);
    auto lines = output_lines(output.str());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"answer":"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855","id":2})",
                         R"({"no_answer":true,"id":1})"}));
    EXPECT_EQ(driver.run_line(R"({"cmd":"sync"})"), R"({"no_answer":true})");
    // Only the length is compared, because the random answer's content varies; the four characters
    // of "0123" give the expected shape.
    EXPECT_EQ(driver.run_line(R"({"cmd":"get_random","args":{"data":"4"}})").size(),
              std::string(R"({"answer":"0123"})").size());
}

// sync answers after a second, so its line must come last. The ids "waits", [7] and null are
// echoed as given, and an unknown command is rejected.
TEST(Concurrency, TheConcurrentDriverAnswersCallsAsTheyEnd) {
    testing::TempFolder folder;
    const auto table = testing::table_with({{"sync", bound<answer_after_a_second>()}});
    HeadlessDriver driver(folder.path(), system_services(), table);
    std::istringstream input(R"({"cmd":"sync","id":"waits"})"
                             "\n"
                             R"({"cmd":"get_sha256","args":{"data":"[]"},"id":[7]})"
                             "\n"
                             R"({"cmd":"no_such","id":null})");
    std::ostringstream output;
    driver.run_lines(input, output, true);
    const auto lines = output_lines(output.str());
    // One line per input line, the unknown command's rejection included.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), R"({"answer":"late","id":"waits"})");
    EXPECT_NE(output.str().find(R"({"rejected":"command no_such not found"})"), std::string::npos);
    EXPECT_NE(output.str().find(R"(,"id":[7]})"), std::string::npos);
}

// The body arms a 60-second timer. leave must return in under 30 seconds. Resetting the pool must
// then have run ended, but neither resolve nor reject.
TEST(Concurrency, LeavingDoesNotSitOutAPendingWait) {
    testing::TempFolder folder;
    Context context(folder.path(), system_services());
    auto pool = std::make_unique<TaskPool>(2);
    const auto table = testing::table_with({{"set_clipboard", bound<answer_after_a_minute>()}});
    Dispatcher dispatcher(context, *pool, table);
    std::atomic<bool> ended = false;
    std::atomic<bool> answered = false;
    dispatcher.invoke_handler({"set_clipboard",
                               {{"data", "x"}},
                               {.resolve = [&](const Json&) { answered = true; },
                                .reject = [&](const std::string&) { answered = true; },
                                .ended = [&] { ended = true; }}});
    while (!minute_wait_armed) std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    pool->leave();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "sat out the wait";
    // The pool is destroyed before ended is checked.
    pool.reset();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace tq

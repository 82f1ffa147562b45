#include "app/dispatcher.hpp"
#include "support/temp_folder.hpp"
#include "vault/digests.hpp"
#include "vault/vault_commands.hpp"

#include <gtest/gtest.h>

#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tq {
namespace {

// Collects answers of many calls in flight at once.
class AnswerBook {
public:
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
    void wait_for(std::size_t count) {
        std::unique_lock guard(lock_);
        ASSERT_TRUE(changed_.wait_for(guard, std::chrono::seconds(60), [&] { return answers_.size() >= count; }));
    }
    std::map<int, Json> answers() {
        std::lock_guard guard(lock_);
        return answers_;
    }

private:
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

    CommandBody body() {
        return [this](CommandCall& call) {
            auto timer = std::make_shared<asio::steady_timer>(call.executor, std::chrono::hours(1));
            {
                std::lock_guard guard(lock_);
                timers_.push_back(timer);
            }
            timer->async_wait([timer, reply = call.reply](const std::error_code&) { reply.send_nothing(); });
        };
    }
    void wait_until_held(std::size_t count) {
        for (;;) {
            {
                std::lock_guard guard(lock_);
                if (timers_.size() >= count) return;
            }
            std::this_thread::yield();
        }
    }
    void release() {
        std::lock_guard guard(lock_);
        for (const auto& timer : timers_) timer->cancel();
    }

private:
    std::mutex lock_;
    std::vector<std::shared_ptr<asio::steady_timer>> timers_;
};

TEST(Concurrency, ManyCallsInFlightGetTheirOwnAnswersWhileOthersWait) {
    testing::TempFolder folder;
    Context context(folder.path(), system_services());
    TaskPool pool(4);
    HeldAnswers held;
    CommandBodies bodies;
    add_vault_commands(bodies);
    bodies.emplace("set_clipboard", held.body());
    Dispatcher dispatcher(context, std::move(bodies), pool);
    AnswerBook book;

    constexpr int waiting_calls = 40;
    constexpr int hashing_calls = 300;
    for (int call = 0; call < waiting_calls; ++call)
        dispatcher.invoke_handler({"set_clipboard", {{"data", "x"}}, book.channel(-1 - call)});
    held.wait_until_held(waiting_calls);
    for (int call = 0; call < hashing_calls; ++call) {
        const Json input = Json::array({std::to_string(call)});
        dispatcher.invoke_handler({"get_sha256", {{"data", compact(input)}}, book.channel(call)});
    }
    book.wait_for(hashing_calls);
    auto answers = book.answers();
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(hashing_calls)) << "a held call answered early";
    for (int call = 0; call < hashing_calls; ++call)
        EXPECT_EQ(answers.at(call), sha256_hex(compact(Json::array({std::to_string(call)})))) << call;

    held.release();
    book.wait_for(hashing_calls + waiting_calls);
    for (int call = 1; call <= waiting_calls; ++call) EXPECT_EQ(book.answers().at(-call), nullptr);
}

TEST(Concurrency, DataFolderCommandsNeverOverlap) {
    testing::TempFolder folder;
    Context context(folder.path(), system_services());
    std::atomic<int> inside = 0;
    std::atomic<bool> overlapped = false;
    CommandBodies bodies;
    bodies.emplace("load_profile", answering([&](CommandCall&) {
                       if (inside.fetch_add(1) != 0) overlapped = true;
                       std::this_thread::sleep_for(std::chrono::milliseconds(2));
                       inside.fetch_sub(1);
                       return std::string("list");
                   }));
    TaskPool pool(8);
    Dispatcher dispatcher(context, std::move(bodies), pool);
    AnswerBook book;
    for (int call = 0; call < 50; ++call) dispatcher.invoke_handler({"load_profile", {}, book.channel(call)});
    book.wait_for(50);
    EXPECT_FALSE(overlapped);
}

}  // namespace
}  // namespace tq

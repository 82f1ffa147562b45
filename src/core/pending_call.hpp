#pragma once

#include "core/reply.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/bind_executor.hpp>

#include <utility>

namespace tq {

// Runs one step of a command: an exception ends the call without an answer,
// nothing is logged, and nothing ever leaves the worker thread.
template <class Step>
void run_guarded(Step&& step) noexcept {
    try {
        std::forward<Step>(step)();
    } catch (...) {
        // The call stays unanswered; every other call goes on.
    }
}

// The handle of a body that answers after a wait (a timer, a socket, a
// child process). Each continuation goes through guard(), which runs it on
// the call's executor (the data-folder strand for commands that touch the
// data folder, so it never overlaps another such command) and under the
// same catch as the task. The call counts as ended when the body and the
// last pending continuation are gone.
class PendingCall {
public:
    PendingCall(Reply reply, asio::any_io_executor executor)
        : reply_(std::move(reply)), executor_(std::move(executor)) {}

    [[nodiscard]] const Reply& reply() const { return reply_; }
    [[nodiscard]] const asio::any_io_executor& executor() const { return executor_; }

    template <class Continuation>
    [[nodiscard]] auto guard(Continuation continuation) const {
        return asio::bind_executor(executor_,
                                   [reply = reply_, continuation = std::move(continuation)](auto&&... results) mutable {
                                       run_guarded([&] { continuation(std::forward<decltype(results)>(results)...); });
                                   });
    }

private:
    Reply reply_;
    asio::any_io_executor executor_;
};

}  // namespace tq

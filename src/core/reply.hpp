#pragma once

#include "core/json_text.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tq {

// The caller's side of one page call: exactly one answer or one rejection
// can travel back, and the caller learns when the call's task has ended.
struct ReplyChannel {
    // Takes the answer over: a vault's text travels on without a copy.
    std::function<void(Json answer)> resolve;
    std::function<void(const std::string& error)> reject;
    // Called once the task is over, whether it answered or not; may be empty.
    std::function<void()> ended;
};

// A command body's handle on its reply. Copies share one state; when the
// last copy goes away the task has ended, and a call that was never
// answered stays unanswered.
class Reply {
public:
    explicit Reply(ReplyChannel channel);

    // The body's text answer.
    void send_text(std::string text) const;
    // The null answer of a command whose body produces nothing.
    void send_nothing() const;
    void reject(const std::string& error) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tq

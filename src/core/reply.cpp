/*
 * Reply copies share one State through a shared pointer. State owns the caller's channel and
 * passes whichever of send_text, send_nothing or reject comes first through its once flag, so
 * every later reply does nothing. When the last copy goes, State's destructor tells the caller the
 * task has ended.
 */
#include "core/reply.hpp"

#include <mutex>

namespace tq {

struct Reply::State {
    explicit State(ReplyChannel reply_channel) : channel(std::move(reply_channel)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // Runs when the last Reply copy is dropped, answered or not; an empty ended callback is
    // skipped.
    ~State() {
        if (channel.ended) channel.ended();
    }

    // Runs the sender only for the first reply of the call.
    template <class Send>
    void once(Send send) {
        // A sender that throws leaves the flag unset, so a later reply can still go; concurrent
        // callers wait for the first.
        std::call_once(sent, send);
    }

    ReplyChannel channel;
    std::once_flag sent;
};

Reply::Reply(ReplyChannel channel) : state_(std::make_shared<State>(std::move(channel))) {}

void Reply::send_text(std::string text) const {
    // The text is captured by reference and moved out only when this call is the first reply.
    state_->once([&] { state_->channel.resolve(Json(std::move(text))); });
}

void Reply::send_nothing() const {
    state_->once([&] { state_->channel.resolve(Json(nullptr)); });
}

void Reply::reject(const std::string& error) const {
    state_->once([&] { state_->channel.reject(error); });
}

}  // namespace tq

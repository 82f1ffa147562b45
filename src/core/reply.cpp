#include "core/reply.hpp"

#include <mutex>

namespace tq {

struct Reply::State {
    State(ReplyChannel reply_channel, AnswerKind answer_kind) : channel(std::move(reply_channel)), kind(answer_kind) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (channel.ended) channel.ended();
    }

    // Runs the sender only for the first reply of the call.
    template <class Send>
    void once(Send send) {
        std::call_once(sent, send);
    }

    ReplyChannel channel;
    AnswerKind kind;
    std::once_flag sent;
};

Reply::Reply(ReplyChannel channel, AnswerKind kind) : state_(std::make_shared<State>(std::move(channel), kind)) {}

void Reply::send_text(std::string text) const {
    if (state_->kind != AnswerKind::text) return;
    state_->once([&] { state_->channel.resolve(Json(std::move(text))); });
}

void Reply::send_nothing() const {
    if (state_->kind != AnswerKind::null) return;
    state_->once([&] { state_->channel.resolve(Json(nullptr)); });
}

void Reply::reject(const std::string& error) const {
    state_->once([&] { state_->channel.reject(error); });
}

}  // namespace tq

#pragma once

#include "app/reply.hpp"
#include "core/context.hpp"

#include <asio/any_io_executor.hpp>

#include <functional>
#include <map>
#include <string>

namespace tq {

// What a command body receives for one call.
struct CommandCall {
    // The page argument; empty for commands that take none.
    std::string argument;
    Context& context;
    // The shared login state, handed only to the commands that take it.
    Storage* storage;
    Reply reply;
    // The task pool, for bodies that wait on timers without holding a thread.
    asio::any_io_executor executor;
};

// A body answers through call.reply, now or later; throwing ends the call
// without an answer.
using CommandBody = std::function<void(CommandCall& call)>;

using CommandBodies = std::map<std::string, CommandBody, std::less<>>;

// The shared login state of a command that takes it, or a failure.
[[nodiscard]] Storage& granted_storage(const CommandCall& call);

// Wraps a function that computes a text answer at once.
template <class Function>
[[nodiscard]] CommandBody answering(Function function) {
    return [function](CommandCall& call) { call.reply.send_text(function(call)); };
}

}  // namespace tq

#pragma once

#include "core/pending_call.hpp"
#include "platform/context.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <type_traits>

namespace tq {

// What a command body can be handed for one call.
struct CommandCall {
    // The page argument; empty for commands that take none.
    std::string argument;
    Context& context;
    PendingCall pending;
};

// The parameters a body may take, each with its place in the parameter list
// and what the call hands it: the page argument first, Storage second, the
// context, and last the pending call of a body that answers after a wait.
template <class Parameter>
struct BodyParameter {
    static_assert(!sizeof(Parameter),
                  "a command body takes (const std::string&, Storage&, Context&, const PendingCall&), in order, "
                  "each only where it needs it");
};

template <>
struct BodyParameter<const std::string&> {
    static constexpr int place = 0;
    static const std::string& from(const CommandCall& call) { return call.argument; }
};

template <>
struct BodyParameter<Storage&> {
    static constexpr int place = 1;
    static Storage& from(const CommandCall& call) { return call.context.storage; }
};

template <>
struct BodyParameter<Context&> {
    static constexpr int place = 2;
    static Context& from(const CommandCall& call) { return call.context; }
};

template <>
struct BodyParameter<const PendingCall&> {
    static constexpr int place = 3;
    static const PendingCall& from(const CommandCall& call) { return call.pending; }
};

template <class Function>
struct BodySignature;

// What a body's signature says of it, read here and nowhere else: what it
// takes, whether it waits, and what it answers. A text result is the answer;
// a body of no result answers null, or later through its pending call.
template <class Result, class... Parameters>
struct BodySignature<Result (*)(Parameters...)> {
    static constexpr bool takes_argument = (std::is_same_v<Parameters, const std::string&> || ...);
    static constexpr bool waits = (std::is_same_v<Parameters, const PendingCall&> || ...);
    static constexpr bool answers_text = std::is_same_v<Result, std::string>;

    static constexpr std::array<int, sizeof...(Parameters)> places{BodyParameter<Parameters>::place...};
    static_assert(std::ranges::adjacent_find(places, std::greater_equal<>{}) == places.end(),
                  "a command body takes its parameters in order, each once");
    static_assert(waits ? std::is_void_v<Result> : answers_text || std::is_void_v<Result>,
                  "a command body gives back text or nothing, and nothing when it answers after a wait");

    static Result call(Result (*body)(Parameters...), const CommandCall& call) {
        return body(BodyParameter<Parameters>::from(call)...);
    }
};

// One command's body as the command table holds it.
struct CommandBody {
    void (*run)(CommandCall& call);
    // The row must name the page argument exactly when this is true.
    bool takes_argument;
};

// Runs the body with what its signature takes and answers with its result,
// unless it answers later itself.
template <auto body>
void run_body(CommandCall& call) {
    using Signature = BodySignature<decltype(+body)>;
    if constexpr (Signature::waits)
        Signature::call(+body, call);
    else if constexpr (Signature::answers_text)
        call.pending.reply().send_text(Signature::call(+body, call));
    else {
        Signature::call(+body, call);
        call.pending.reply().send_nothing();
    }
}

// The table's entry for a body: a plain function, or a lambda without
// captures.
template <auto body>
consteval CommandBody bound() {
    return {&run_body<body>, BodySignature<decltype(+body)>::takes_argument};
}

}  // namespace tq

#pragma once

#include "core/failure.hpp"
#include "core/pending_call.hpp"
#include "platform/context.hpp"

#include <string>
#include <type_traits>

namespace tq {

// What a command body receives for one call.
struct CommandCall {
    // The page argument; empty for commands that take none.
    std::string argument;
    Context& context;
    // The shared login state, handed only to the commands that take it.
    Storage* storage;
    PendingCall pending;
};

// The forms a body may take: the page argument first where it has one,
// Storage second where it takes it, the context, and the pending call last
// when it answers after a wait. A text result is the answer; a body of no
// result answers null, or later through its pending call.
struct BodyShape {
    bool argument;
    bool storage;
    bool context;
    bool pending;
};

template <auto body>
consteval BodyShape shape_of() {
    using Body = decltype(body);
    using Text = const std::string&;
    using Pending = const PendingCall&;
    if constexpr (std::is_invocable_v<Body, Text, Storage&, Context&, Pending>)
        return {true, true, true, true};
    else if constexpr (std::is_invocable_v<Body, Text, Context&, Pending>)
        return {true, false, true, true};
    else if constexpr (std::is_invocable_v<Body, Context&, Pending>)
        return {false, false, true, true};
    else if constexpr (std::is_invocable_v<Body, Text, Storage&, Context&>)
        return {true, true, true, false};
    else if constexpr (std::is_invocable_v<Body, Storage&, Context&>)
        return {false, true, true, false};
    else if constexpr (std::is_invocable_v<Body, Text, Context&>)
        return {true, false, true, false};
    else if constexpr (std::is_invocable_v<Body, Context&>)
        return {false, false, true, false};
    else if constexpr (std::is_invocable_v<Body, Text>)
        return {true, false, false, false};
    else
        static_assert(!sizeof(Body), "a command body takes (argument, Storage, context, pending call), in order");
}

// Calls the body with what its form takes.
template <auto body>
decltype(auto) call_in_shape(CommandCall& call) {
    constexpr BodyShape shape = shape_of<body>();
    if (shape.storage && call.storage == nullptr) fail("this command does not take the shared login state");
    auto with_pending = [&](auto&&... leading) -> decltype(auto) {
        if constexpr (shape.pending)
            return body(leading..., call.context, call.pending);
        else if constexpr (shape.context)
            return body(leading..., call.context);
        else
            return body(leading...);
    };
    if constexpr (shape.argument && shape.storage)
        return with_pending(std::as_const(call.argument), *call.storage);
    else if constexpr (shape.argument)
        return with_pending(std::as_const(call.argument));
    else if constexpr (shape.storage)
        return with_pending(*call.storage);
    else
        return with_pending();
}

// One command's body as the table holds it.
using CommandBody = void (*)(CommandCall& call);

template <auto body>
void run_body(CommandCall& call) {
    using Result = decltype(call_in_shape<body>(call));
    if constexpr (std::is_same_v<Result, std::string>)
        call.pending.reply().send_text(call_in_shape<body>(call));
    else if constexpr (shape_of<body>().pending)
        call_in_shape<body>(call);
    else {
        call_in_shape<body>(call);
        call.pending.reply().send_nothing();
    }
}

// The table's entry for a body: the runner and the form it takes, which a
// test holds against the row's argument key, storage flag and answer kind.
struct BoundBody {
    CommandBody run = nullptr;
    BodyShape shape{};
    bool answers_text = false;
};

template <auto body>
consteval BoundBody bound() {
    constexpr BodyShape shape = shape_of<body>();
    using Result = decltype(call_in_shape<body>(std::declval<CommandCall&>()));
    return {&run_body<body>, shape, std::is_same_v<Result, std::string>};
}

}  // namespace tq

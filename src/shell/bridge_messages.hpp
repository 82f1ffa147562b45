#pragma once

#include "core/json_text.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq {

// One call that the bridge script (bridge.js) posted:
// {"id": n, "call": "invoke" | "openDialog" | ..., "payload": TEXT}, the
// payload being the JSON text of {"cmd": NAME, "args": VALUE}. "cmd" belongs
// to invoke alone; "args" may be absent.
struct BridgeMessage {
    std::uint64_t id = 0;
    std::string call;
    Json command;
    Json arguments;
    // Why the payload could not be read; the call is then answered with it.
    std::optional<std::string> unreadable;
};

// The call in a posted text, or nothing when the text carries no id and
// call name: no reply can reach such a call, so it is dropped. A payload
// that is no JSON object, or nests too deep, is kept as unreadable; an
// escaped surrogate without its partner reads as U+FFFD.
[[nodiscard]] std::optional<BridgeMessage> parse_bridge_message(std::string_view text);

// The reply that settles call `id` in the page with an answer or an error
// text: the JSON text {"id": n, "answer": value} or {"id": n, "error": text}.
// It reaches the page as the string argument `reply` of reply_call, which
// the bridge parses, so nothing in it is ever run as code, and the answer
// is escaped once, on its way into this text. Text that is not UTF-8 is
// replaced by U+FFFD rather than lost.
[[nodiscard]] std::string answer_reply(std::uint64_t id, Json answer);
[[nodiscard]] std::string error_reply(std::uint64_t id, const std::string& error);

// The function body that hands a reply to the bridge, the same for every
// reply.
inline constexpr const char* reply_call = "window.__TQ_REPLY__(reply);";

}  // namespace tq

#include "shell/bridge_messages.hpp"

#include "core/failure.hpp"

namespace tq {
namespace {

std::string reply_script(const Json& reply) {
    constexpr bool ascii_only = true;
    const auto text = reply.dump(-1, ' ', ascii_only, Json::error_handler_t::replace);
    return "window.__TQ_REPLY__(" + Json(text).dump(-1, ' ', ascii_only) + ");";
}

}  // namespace

std::optional<BridgeMessage> parse_bridge_message(std::string_view text) {
    Json message;
    try {
        message = parse_json(text);
    } catch (const CommandFailure&) {
        return std::nullopt;
    }
    if (!message.is_object()) return std::nullopt;
    const auto id = message.find("id");
    const auto call = message.find("call");
    if (id == message.end() || !id->is_number_unsigned() || call == message.end() || !call->is_string())
        return std::nullopt;
    return BridgeMessage{
        .id = id->get<std::uint64_t>(),
        .call = call->get<std::string>(),
        .command = message.value("cmd", Json()),
        .arguments = message.value("args", Json()),
    };
}

std::string answer_script(std::uint64_t id, const Json& answer) {
    return reply_script(Json{{"id", id}, {"answer", answer}});
}

std::string error_script(std::uint64_t id, const std::string& error) {
    return reply_script(Json{{"id", id}, {"error", error}});
}

}  // namespace tq

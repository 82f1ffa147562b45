#include "shell/bridge_messages.hpp"

#include "core/failure.hpp"
#include "core/json_text.hpp"

#include <cstddef>

namespace tq {
namespace {

std::string reply_script(const Json& reply) {
    constexpr bool ascii_only = true;
    const auto text = reply.dump(-1, ' ', ascii_only, Json::error_handler_t::replace);
    return "window.__TQ_REPLY__(" + Json(text).dump(-1, ' ', ascii_only) + ");";
}

// A member taken out of a call's fields, or null: the arguments may hold a
// whole vault.
Json taken_member(Json& fields, const char* key) {
    const auto found = fields.find(key);
    return found == fields.end() ? Json() : std::move(*found);
}

}  // namespace

std::optional<BridgeMessage> parse_bridge_message(std::string_view text) {
    Json envelope;
    try {
        envelope = parse_json(text);
    } catch (const CommandFailure&) {
        return std::nullopt;
    }
    if (!envelope.is_object()) return std::nullopt;
    const auto id = envelope.find("id");
    const auto call = envelope.find("call");
    const auto payload = envelope.find("payload");
    if (id == envelope.end() || !id->is_number_unsigned() || call == envelope.end() || !call->is_string())
        return std::nullopt;
    BridgeMessage message;
    message.id = id->get<std::uint64_t>();
    message.call = call->get<std::string>();
    if (payload == envelope.end() || !payload->is_string()) {
        message.unreadable = "the call carries no payload text";
        return message;
    }
    try {
        Json fields = read_json_text(payload->get_ref<const std::string&>(), LoneSurrogates::replaced);
        if (!fields.is_object()) fail("the call's payload is no JSON object");
        message.command = taken_member(fields, "cmd");
        message.arguments = taken_member(fields, "args");
    } catch (const CommandFailure& failure) {
        message.unreadable = std::string("the call cannot be read: ") + failure.what();
    }
    return message;
}

std::string answer_script(std::uint64_t id, const Json& answer) {
    return reply_script(Json{{"id", id}, {"answer", answer}});
}

std::string error_script(std::uint64_t id, const std::string& error) {
    return reply_script(Json{{"id", id}, {"error", error}});
}

}  // namespace tq

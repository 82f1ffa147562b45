/*
 * Reads the envelope the bridge script posts and builds the reply texts sent back. An envelope
 * without an unsigned id and a string call is dropped; from there on a message is always returned,
 * with unreadable set when the payload is missing, is not a string, fails to parse or is no
 * object, so the page still gets an error for that id. Replies are compact JSON with invalid UTF-8
 * replaced.
 */
#include "shell/bridge_messages.hpp"

#include "core/failure.hpp"
#include "core/json_text.hpp"

#include <cstddef>

namespace tq {
namespace {

// A member taken out of a call's fields, or null: the arguments may hold a
// whole vault.
Json taken_member(Json& fields, const char* key) {
    // Moving the member out leaves a moved-from value in fields, which is discarded afterwards, so
    // a large argument is never copied.
    const auto found = fields.find(key);
    return found == fields.end() ? Json() : std::move(*found);
}

}  // namespace

std::optional<BridgeMessage> parse_bridge_message(std::string_view text) {
    Json envelope;
    try {
        envelope = read_json_text(text);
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

std::string answer_reply(std::uint64_t id, Json answer) {
    Json reply = Json::object();
    reply["id"] = id;
    reply["answer"] = std::move(answer);
    return compact(reply, InvalidUtf8::replaced);
}

std::string error_reply(std::uint64_t id, const std::string& error) {
    return compact(Json{{"id", id}, {"error", error}}, InvalidUtf8::replaced);
}

}  // namespace tq

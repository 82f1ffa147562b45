#include "shell/bridge_messages.hpp"

#include "core/failure.hpp"

#include <charconv>
#include <cstddef>

namespace tq {
namespace {

std::string reply_script(const Json& reply) {
    constexpr bool ascii_only = true;
    const auto text = reply.dump(-1, ' ', ascii_only, Json::error_handler_t::replace);
    return "window.__TQ_REPLY__(" + Json(text).dump(-1, ' ', ascii_only) + ");";
}

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The UTF-16 unit of the four hex digits at `at`, if they are such.
std::optional<std::uint32_t> escaped_unit(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    std::uint32_t unit = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 4, unit, 16);
    if (error != std::errc{} || end != text.data() + at + 4) return std::nullopt;
    return unit;
}

// How many bytes of the escape at `at` (a backslash inside a string) stand
// for one unit or pair, and whether that is a surrogate without its partner.
struct Escape {
    std::size_t length;
    bool lone_surrogate;
};

Escape escape_at(std::string_view text, std::size_t at) {
    const auto unit = text[at + 1] == 'u' ? escaped_unit(text, at + 2) : std::nullopt;
    if (!unit) return {2, false};
    if (is_low_surrogate(*unit)) return {6, true};
    if (!is_high_surrogate(*unit)) return {6, false};
    const auto next = text.substr(at + 6, 2) == "\\u" ? escaped_unit(text, at + 8) : std::nullopt;
    if (next && is_low_surrogate(*next)) return {12, false};
    return {6, true};
}

// The JSON text with every escaped surrogate that lacks its partner written
// as an escaped U+FFFD; everything else, malformed text included, is kept
// for the parser to judge.
std::string with_lone_surrogates_replaced(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool in_string = false;
    for (std::size_t at = 0; at < text.size();) {
        if (!in_string || text[at] != '\\' || at + 1 == text.size()) {
            if (text[at] == '"') in_string = !in_string;
            result += text[at++];
            continue;
        }
        const Escape escape = escape_at(text, at);
        if (escape.lone_surrogate)
            result += "\\ufffd";
        else
            result.append(text.substr(at, escape.length));
        at += escape.length;
    }
    return result;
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
        const Json fields = parse_json(with_lone_surrogates_replaced(payload->get_ref<const std::string&>()));
        if (!fields.is_object()) fail("the call's payload is no JSON object");
        message.command = fields.value("cmd", Json());
        message.arguments = fields.value("args", Json());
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

#include "app/dispatcher.hpp"

#include <optional>

namespace tq {
namespace {

// The page argument as a string, or the argument error that rejects the call.
struct TakenArgument {
    std::string value;
    std::optional<std::string> error;
};

TakenArgument take_argument(const CommandSpec& spec, const Json& arguments) {
    const std::string key(key_name(spec.key));
    const std::string command(spec.name);
    const auto prefix = "invalid args `" + key + "` for command `" + command + "`: ";
    const auto found = arguments.is_object() ? arguments.find(key) : arguments.end();
    if (!arguments.is_object() || found == arguments.end())
        return {{}, prefix + "command " + command + " missing required key " + key};
    if (!found->is_string()) return {{}, prefix + "invalid type: " + kind_word(*found) + ", expected a string"};
    return {found->get<std::string>(), std::nullopt};
}

}  // namespace

Dispatcher::Dispatcher(Context& context, CommandBodies bodies, TaskPool& pool)
    : context_(context), bodies_(std::move(bodies)), pool_(pool) {}

void Dispatcher::invoke_handler(PageCall call) {
    const auto spec = find_command(call.name);
    if (!spec) {
        Reply(std::move(call.reply), AnswerKind::text).reject("command " + call.name + " not found");
        return;
    }
    Json arguments = spec->key == ArgumentKey::none ? Json() : std::move(call.arguments);
    Reply reply(std::move(call.reply), spec->answer);
    pool_.start([this, spec = *spec, arguments = std::move(arguments),
                 reply = std::move(reply)] { command_task(spec, arguments, reply); },
                spec->uses_data_folder);
}

void Dispatcher::command_task(const CommandSpec& spec, const Json& arguments, const Reply& reply) {
    try {
        TakenArgument argument;
        if (spec.key != ArgumentKey::none) {
            argument = take_argument(spec, arguments);
            if (argument.error) return reply.reject(*argument.error);
        }
        const auto body = bodies_.find(spec.name);
        if (body == bodies_.end()) return;
        CommandCall call{std::move(argument.value), context_, spec.takes_storage ? &context_.storage : nullptr, reply,
                         pool_.executor()};
        body->second(call);
    } catch (...) {
        // A failing body ends its own call without an answer; nothing is logged.
    }
}

}  // namespace tq

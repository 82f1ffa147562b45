#include "app/dispatcher.hpp"

#include <optional>

namespace tq {
namespace {

// The page argument as a string, or the argument error that rejects the call.
struct TakenArgument {
    std::string value;
    std::optional<std::string> error;
};

TakenArgument take_argument(const CommandRow& row, const Json& arguments) {
    const std::string key(key_name(row.key));
    const std::string command(row.name);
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
    const auto row = find_command(call.name);
    if (!row) {
        Reply(std::move(call.reply), AnswerKind::text).reject("command " + call.name + " not found");
        return;
    }
    Json arguments = row->key == ArgumentKey::none ? Json() : std::move(call.arguments);
    Reply reply(std::move(call.reply), row->answer);
    pool_.start([this, row = *row, arguments = std::move(arguments),
                 reply = std::move(reply)] { command_task(row, arguments, reply); },
                row->uses_data_folder);
}

void Dispatcher::command_task(const CommandRow& row, const Json& arguments, const Reply& reply) {
    try {
        TakenArgument argument;
        if (row.key != ArgumentKey::none) {
            argument = take_argument(row, arguments);
            if (argument.error) return reply.reject(*argument.error);
        }
        const auto body = bodies_.find(row.name);
        if (body == bodies_.end()) return;
        CommandCall call{std::move(argument.value), context_, row.takes_storage ? &context_.storage : nullptr, reply,
                         pool_.executor()};
        body->second(call);
    } catch (...) {
        // A failing body ends its own call without an answer; nothing is logged.
    }
}

}  // namespace tq

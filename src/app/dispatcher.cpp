/*
 * Routes each page call to its row and runs it as a pool task. The lookup happens on the caller's
 * thread. An unknown name is rejected there. The JSON arguments travel with the task only when the
 * body takes an argument. Inside the task, the string argument is taken out first and then the
 * working directory is checked against the row's role; only after both does the body run.
 */
#include "app/dispatcher.hpp"

#include <optional>

namespace tq {
namespace {

// The page argument as a string, or the argument error that rejects the call.
struct TakenArgument {
    // Empty when the command takes no argument or the argument was rejected.
    std::string value;
    std::optional<std::string> error;
};

// The string is moved out: a page's whole vault travels as one argument.
TakenArgument take_argument(const CommandRow& row, Json& arguments) {
    const std::string name(row.argument);
    const std::string command(row.name);
    const auto prefix = "invalid args `" + name + "` for command `" + command + "`: ";
    // Arguments that are not a JSON object are treated as if the key were missing.
    const auto found = arguments.is_object() ? arguments.find(name) : arguments.end();
    if (!arguments.is_object() || found == arguments.end())
        return {{}, prefix + "command " + command + " missing required key " + name};
    if (!found->is_string()) return {{}, prefix + "invalid type: " + kind_word(*found) + ", expected a string"};
    // Moving the string out leaves the JSON's copy in an unspecified moved-from state, so the
    // arguments are read only once.
    return {std::move(found->get_ref<std::string&>()), std::nullopt};
}

bool stands_in_role(FolderRole role, const WorkingDirectory& here) {
    switch (role) {
    // Before the base folder is known, any place counts, so the start page can run from wherever
    // the program started.
    case FolderRole::start_or_base: return !here.base_folder_known() || here.at_base_folder();
    case FolderRole::profile_chooser: return here.at_profile_chooser();
    case FolderRole::account_root: return here.at_account_root();
    // The none and any roles accept every place.
    default: return true;
    }
}

}  // namespace

Dispatcher::Dispatcher(Context& context, TaskPool& pool, std::span<const CommandRow> table)
    : context_(context), pool_(pool), table_(table) {}

void Dispatcher::invoke_handler(PageCall call) {
    const auto row = find_command(table_, call.name);
    if (!row) {
        Reply(std::move(call.reply)).reject("command " + call.name + " not found");
        return;
    }
    // A command that takes no argument gets an empty Json, so no page payload is carried into its
    // task.
    Json arguments = row->body.takes_argument ? std::move(call.arguments) : Json();
    Reply reply(std::move(call.reply));
    // Captures the row and the reply by value because the task outlives this call. The lambda is
    // mutable so that take_argument can move out of the captured arguments.
    pool_.start([this, row = *row, arguments = std::move(arguments),
                 reply = std::move(reply)]() mutable { command_task(row, arguments, reply); },
                runs_in_data_folder_queue(*row));
}

void Dispatcher::command_task(const CommandRow& row, Json& arguments, const Reply& reply) {
    run_guarded([&] {
        TakenArgument argument;
        if (row.body.takes_argument) {
            argument = take_argument(row, arguments);
            // A bad argument is answered with a rejection before the folder role is checked.
            if (argument.error) return reply.reject(*argument.error);
        }
        // A call made from the wrong place ends here with no answer, before the body can read,
        // write or move anything.
        if (!stands_in_role(row.role, context_.working_directory)) return;
        CommandCall call{std::move(argument.value), context_,
                         PendingCall(reply, pool_.executor(runs_in_data_folder_queue(row)))};
        row.body.run(call);
    });
}

}  // namespace tq

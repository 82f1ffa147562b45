#pragma once

#include "app/command_call.hpp"
#include "app/task_pool.hpp"

#include <string>

namespace tq {

// One call a page made through invoke.
struct PageCall {
    std::string name;
    Json arguments;
    ReplyChannel reply;
};

// Matches page calls to commands and starts each as a task on the pool.
class Dispatcher {
public:
    Dispatcher(Context& context, CommandBodies bodies, TaskPool& pool);

    // Returns at once: an unknown name is rejected here, anything else runs
    // as a task.
    void invoke_handler(PageCall call);

private:
    void command_task(const CommandRow& row, const Json& arguments, const Reply& reply);

    Context& context_;
    CommandBodies bodies_;
    TaskPool& pool_;
};

}  // namespace tq

#pragma once

#include "app/command_table.hpp"
#include "app/task_pool.hpp"
#include "core/reply.hpp"

#include <span>
#include <string>

namespace tq {

// One call a page made through invoke.
struct PageCall {
    std::string name;
    Json arguments;
    ReplyChannel reply;
};

// Matches page calls to the rows of a command table and starts each as a
// task on the pool.
class Dispatcher {
public:
    Dispatcher(Context& context, TaskPool& pool, std::span<const CommandRow> table = command_table);

    // Returns at once: an unknown name is rejected here, anything else runs
    // as a task.
    void invoke_handler(PageCall call);

private:
    void command_task(const CommandRow& row, Json& arguments, const Reply& reply);

    Context& context_;
    TaskPool& pool_;
    std::span<const CommandRow> table_;
};

}  // namespace tq

#pragma once

#include <stdexcept>

#include "app/dispatcher.hpp"
#include "app/task_pool.hpp"
#include "shell/shell_config.hpp"

namespace tq {

// The application could not be built; the text says why.
class ShellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the application from the configuration and runs its window's event
// loop on the calling thread until the window is closed. Page calls go to
// the dispatcher; shell calls that read the disk run on the pool. Throws
// ShellError when the application cannot be built.
void run_application(const ShellConfig& config, Dispatcher& dispatcher, TaskPool& pool);

}  // namespace tq

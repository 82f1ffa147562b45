#pragma once

#include <filesystem>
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

// Opens the display the window will use. Throws ShellError naming the
// display when it cannot be opened.
void open_display(const ShellConfig& config);

// Builds the application from the configuration and runs its window's event
// loop on the calling thread until the window is closed. Page calls go to
// the dispatcher; shell calls that read the disk run on the pool. Where a
// session bus is there, the application is the one instance of its id and
// tells a second start which data folder it holds; when an instance on
// another data folder already has the id, this one runs on its own.
// Throws ShellError when the application cannot be built.
void run_application(const ShellConfig& config, const std::filesystem::path& data_folder, Dispatcher& dispatcher,
                     TaskPool& pool);

// Where the instance that runs on the session bus holds the same data
// folder, brings its window to the front and gives true. False where there
// is no session bus or no instance, or the instance holds another folder.
[[nodiscard]] bool raise_running_window(const ShellConfig& config, const std::filesystem::path& data_folder);

}  // namespace tq

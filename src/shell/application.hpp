#pragma once

#include "app/dispatcher.hpp"
#include "app/task_pool.hpp"
#include "shell/shell_config.hpp"

#include <filesystem>
#include <stdexcept>

namespace tq {

// The application could not be built; the text says why.
class ShellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the display the window will use and gives every window of the
// program its class. Throws ShellError naming the display when it cannot
// be opened.
void open_display(const ShellConfig& config);

// Builds the application from the configuration and runs its window's event
// loop on the calling thread until the window is closed. Page calls go to
// the dispatcher; shell calls that read the disk run on the pool; the web
// view keeps its storage in the data folder. Where a session bus is there,
// the application is the one instance of the data folder's own id, which a
// second start on that folder reaches.
// Throws ShellError when the application cannot be built.
void run_application(const ShellConfig& config, const std::filesystem::path& data_folder, Dispatcher& dispatcher,
                     TaskPool& pool);

// Where an instance on the session bus holds the data folder, brings its
// window to the front and gives true. False where there is no session bus
// or no such instance.
[[nodiscard]] bool raise_running_window(const ShellConfig& config, const std::filesystem::path& data_folder);

}  // namespace tq

#include "shell/program.hpp"

#include "platform/data_folder_lock.hpp"
#include "shell/application.hpp"
#include "shell/end_signals.hpp"
#include "shell/gtk_clipboard.hpp"
#include "shell/program_options.hpp"
#include "shell/start_failure.hpp"

#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

namespace tq {
namespace {

namespace fs = std::filesystem;

// Variables the web engine reads when it starts that would open the page,
// which holds the bridge to the vault's commands, to other programs: a
// remote inspector listening on a port, a library of their choosing loaded
// beside the page.
constexpr std::array page_opening_variables = {"WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER",
                                               "WEBKIT_INJECTED_BUNDLE_PATH"};

// Runs before any thread starts: a thread reading the environment while
// it changes could read freed memory.
void keep_page_closed() {
    for (const char* variable : page_opening_variables) ::unsetenv(variable);
}

fs::path start_folder() {
    std::error_code error;
    fs::path start = fs::current_path(error);
    if (error) throw DataFolderUnusable("cannot find the folder it was started in: " + error.message());
    return start;
}

// The lock of the data folder; a folder in use by a window that can be
// raised gives nothing.
std::optional<DataFolderLock> lock_or_raise(const ShellConfig& config, const fs::path& base_folder) {
    try {
        return DataFolderLock::take(base_folder);
    } catch (const DataFolderInUse&) {
        if (raise_running_window(config, base_folder)) return std::nullopt;
        throw;
    }
}

int run_window(const ShellConfig& config, const fs::path& start, DataFolderLock lock) {
    auto clipboard = std::make_shared<GtkTextClipboard>();
    PlatformServices services = system_services();
    services.clipboard = clipboard;
    Context context(start, std::move(services), {}, std::make_shared<const DataFolderLock>(std::move(lock)));
    TaskPool pool;
    Dispatcher dispatcher(context, pool);
    run_application(config, context.base_folder, dispatcher, pool);
    // A copy still on the clipboard is wiped now rather than after its wait,
    // and no later copy reaches it.
    clipboard->close();
    // Tasks already started finish (they use the dispatcher and the context);
    // waits still pending are dropped, so the process ends at once.
    pool.leave();
    return EXIT_SUCCESS;
}

}  // namespace

int run_program(std::span<char* const> arguments, const PageTable& pages) {
    const ShellConfig config = program_configuration(pages);
    if (const auto told = answer_command_line(arguments, config, std::cout, std::cerr)) return *told;
    keep_page_closed();
    keep_files_private();
    const EndOnSignals signals;
    bool display_open = false;
    try {
        keep_process_private();
        open_display(config);
        display_open = true;
        const fs::path start = start_folder();
        auto lock = lock_or_raise(config, base_folder_of(start));
        return lock ? run_window(config, start, std::move(*lock)) : EXIT_SUCCESS;
    } catch (const std::exception& error) {
        report_start_failure(config, error.what(), display_open);
        return EXIT_FAILURE;
    }
}

}  // namespace tq

// The program: the native commands behind one window. It reads no command
// line and no environment; everything it needs is compiled in.
#include "app/dispatcher.hpp"
#include "shell/application.hpp"
#include "shell/gtk_clipboard.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

int run_program() {
    tq::keep_process_private();
    auto clipboard = std::make_shared<tq::GtkTextClipboard>();
    tq::PlatformServices services = tq::system_services();
    services.clipboard = clipboard;
    tq::Context context(std::filesystem::current_path(), std::move(services));
    tq::TaskPool pool;
    tq::Dispatcher dispatcher(context, pool);
    int status = EXIT_SUCCESS;
    try {
        tq::run_application(tq::program_configuration(tq::dist_pages()), dispatcher, pool);
    } catch (const tq::ShellError& error) {
        std::cerr << "building the application failed: " << error.what() << '\n';
        status = EXIT_FAILURE;
    }
    // A copy still on the clipboard is wiped now rather than after its wait,
    // and no later copy reaches it.
    clipboard->close();
    // Tasks already started finish (they use the dispatcher and the context);
    // waits still pending are dropped, so the process ends at once.
    pool.leave();
    return status;
}

}  // namespace

int main() {
    try {
        return run_program();
    } catch (const std::exception& error) {
        std::cerr << "the program cannot start: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}

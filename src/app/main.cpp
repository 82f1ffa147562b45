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

void wipe_clipboard(tq::Context& context) {
    try {
        context.services.clipboard->put_text("");
    } catch (const std::exception&) {
        // The display is gone; so is whatever the clipboard held.
    }
}

}  // namespace

int main() {
    tq::keep_process_private();
    tq::PlatformServices services = tq::system_services();
    services.clipboard = std::make_shared<tq::GtkTextClipboard>();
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
    // A copy whose wipe is pending is wiped now, not left behind.
    if (context.clipboard_wipes_pending > 0) wipe_clipboard(context);
    // Tasks already started finish (they use the dispatcher and the context);
    // waits still pending are dropped, so the process ends at once.
    pool.leave();
    return status;
}

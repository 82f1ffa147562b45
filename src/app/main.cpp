// The program: the native commands behind one window. It reads no command
// line and no environment; everything it needs is compiled in.
#include "app/dispatcher.hpp"
#include "shell/application.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>

int main() {
    tq::keep_process_private();
    tq::Context context(std::filesystem::current_path(), tq::system_services());
    tq::TaskPool pool;
    tq::Dispatcher dispatcher(context, pool);
    int status = EXIT_SUCCESS;
    try {
        tq::run_application(tq::program_configuration(tq::dist_pages()), dispatcher, pool);
    } catch (const tq::ShellError& error) {
        std::cerr << "building the application failed: " << error.what() << '\n';
        status = EXIT_FAILURE;
    }
    // Tasks already started finish (they use the dispatcher and the context);
    // waits still pending are dropped, so the process ends at once.
    pool.leave();
    return status;
}

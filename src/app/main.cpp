// The program: the native commands behind one window. It reads no command
// line and no environment; everything it needs is compiled in.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/command_bodies.hpp"
#include "app/dispatcher.hpp"
#include "shell/application.hpp"

int main() {
    tq::Context context(std::filesystem::current_path(), tq::system_services());
    tq::TaskPool pool;
    tq::Dispatcher dispatcher(context, tq::all_command_bodies(), pool);
    int status = EXIT_SUCCESS;
    try {
        tq::run_application(tq::program_configuration(tq::dist_pages()), dispatcher, pool);
    } catch (const tq::ShellError& error) {
        std::cerr << "building the application failed: " << error.what() << '\n';
        status = EXIT_FAILURE;
    }
    // Commands still running when the window closes use the dispatcher and
    // the context: they finish before either goes away.
    pool.join();
    return status;
}

/*
 * Answers the command line before anything else starts. Every argument is scanned once, noting
 * --help and --version, and the first other argument is refused at once with status 2, even after
 * a valid option. Output is printed only after the whole scan.
 */
#include "shell/program_options.hpp"

#include <cstdlib>
#include <ostream>
#include <string_view>

namespace tq {
namespace {

// The usage names the program by config.product_name and config.title rather than a fixed name.
void print_usage(const ShellConfig& config, std::ostream& out) {
    out << "Usage: " << config.product_name << " [--help | --version]\n"
        << config.title
        << ", a credential manager, opens its window on the data folder it is\n"
           "started in: the working directory, or its parent when it holds the file\n"
           "the-tarvolin-root-dev.key. The menu entry and tarvolin-quellars-launch start it\n"
           "in $XDG_DATA_HOME/tarvolin-quellars (else ~/.local/share/tarvolin-quellars).\n"
           "One program runs per data folder; a second start brings the first window to\n"
           "the front where a session bus is there, and stops with a message otherwise.\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the name and version and exit\n";
}

}  // namespace

std::optional<int> answer_command_line(std::span<char* const> arguments, const ShellConfig& config, std::ostream& out,
                                       std::ostream& err) {
    bool help = false;
    bool version = false;
    for (const char* argument : arguments) {
        const std::string_view text(argument);
        if (text == "--help") {
            help = true;
        } else if (text == "--version") {
            version = true;
        } else {
            // A leading dash chooses the wording: "-x" is an unknown option, "x" an unexpected
            // argument. std::endl flushes err before the status is returned.
            err << config.product_name << ": " << (text.starts_with('-') ? "unknown option '" : "unexpected argument '")
                << text << "' (see --help)" << std::endl;
            return refused_command_line;
        }
    }
    // --help wins when both options are given. With no arguments nothing is printed and nullopt
    // tells the caller to start.
    if (help)
        print_usage(config, out);
    else if (version)
        out << config.product_name << ' ' << config.version << '\n';
    else
        return std::nullopt;
    return EXIT_SUCCESS;
}

}  // namespace tq

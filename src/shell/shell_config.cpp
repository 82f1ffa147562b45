/*
 * Builds the fixed configuration the program runs with: its names, the build's TQ_VERSION, a 1280
 * by 800 window and its start page.
 */
#include "shell/shell_config.hpp"

namespace tq {

ShellConfig program_configuration(PageTable pages) {
    return ShellConfig{
        .product_name = "tarvolin-quellars",
        .version = TQ_VERSION,
        .application_id = "tarvolin.quellars.beta2",
        .window_label = "main",
        .title = "Tarvolin Quellars",
        .width = 1280,
        .height = 800,
        .start_page = "index.html",
        .pages = pages,
    };
}

}  // namespace tq

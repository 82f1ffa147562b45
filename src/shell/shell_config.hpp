#pragma once

#include "shell/page_table.hpp"

#include <string>

namespace tq {

// What the window is built from: fixed when the program is compiled.
struct ShellConfig {
    std::string product_name;
    std::string version;
    std::string application_id;
    std::string window_label;
    std::string title;
    int width = 0;
    int height = 0;
    // The page the window opens, a path in `pages` without its leading "/".
    std::string start_page;
    PageTable pages;
    // Writes the pages' console messages to standard output; the window test
    // reads them, the program leaves it off.
    bool console_to_stdout = false;
};

// The program's configuration, serving `pages`.
[[nodiscard]] ShellConfig program_configuration(PageTable pages);

// The pages under dist/, compiled into the program.
[[nodiscard]] PageTable dist_pages();

}  // namespace tq

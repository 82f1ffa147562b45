#pragma once

#include "shell/bridge.hpp"
#include "shell/shell_config.hpp"

#include <gtk/gtk.h>

#include <filesystem>

namespace tq {

// Creates the application's one window with its web view, whose storage
// lives in the data folder, joins the view to the bridge, shows the window
// and starts loading the start page.
void open_main_window(GtkApplication* application, const ShellConfig& config, const std::filesystem::path& data_folder,
                      Bridge& bridge);

}  // namespace tq

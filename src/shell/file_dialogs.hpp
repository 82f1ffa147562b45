#pragma once

#include "core/json_text.hpp"

#include <gtk/gtk.h>

#include <functional>

namespace tq {

enum class FileDialogKind { open, save };

// Shows the system's file chooser for the shell calls openDialog and
// saveDialog (options as bridge.js describes them) and returns at once;
// `done` later receives the answer: the chosen path, a list of paths for an
// open dialog with "multiple", or null when the user cancels. Throws
// std::runtime_error, whose text is the page's rejection, when the options
// are malformed.
void show_file_dialog(GtkWindow* parent, FileDialogKind kind, const Json& options,
                      std::function<void(const Json& answer)> done);

}  // namespace tq

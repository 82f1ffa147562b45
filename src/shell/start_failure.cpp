/*
 * Reports a failed start on standard error and, once a display has been opened, in a modal GTK
 * error dialog that blocks until closed.
 */
#include "shell/start_failure.hpp"

#include <gtk/gtk.h>

#include <iostream>

namespace tq {

std::string start_failure_text(const ShellConfig& config, const std::string& what) {
    return config.product_name + ": " + what;
}

void report_start_failure(const ShellConfig& config, const std::string& what, bool display_open) {
    const std::string text = start_failure_text(config, what);
    std::cerr << text << std::endl;
    // Without an open display no dialog can be made, so standard error is the only report.
    if (!display_open) return;
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), config.title.c_str());
    // Kept while it runs: a signal that ends the program destroys it.
    g_object_ref(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    // Destroying the dialog and then dropping the extra reference releases it whether or not a
    // signal destroyed it first.
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
}

}  // namespace tq

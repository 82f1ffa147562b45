#include "shell/end_signals.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

namespace tq {
namespace {

constexpr std::array<int, 3> ending_signals = {SIGTERM, SIGINT, SIGHUP};

gboolean close_everything(gpointer) {
    // Held while they go: a window's end can take its dialogs with it.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) g_object_ref(item->data);
    for (GList* item = windows; item; item = item->next) gtk_widget_destroy(GTK_WIDGET(item->data));
    g_list_free_full(windows, g_object_unref);
    // Before its window has opened the application would still open it.
    if (GApplication* application = g_application_get_default()) g_application_quit(application);
    return G_SOURCE_CONTINUE;
}

}  // namespace

EndOnSignals::EndOnSignals() {
    for (std::size_t index = 0; index < ending_signals.size(); ++index)
        sources_[index] = g_unix_signal_add(ending_signals[index], close_everything, nullptr);
}

EndOnSignals::~EndOnSignals() {
    for (const guint source : sources_) g_source_remove(source);
}

}  // namespace tq

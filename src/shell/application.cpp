#include "shell/application.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "shell/bridge.hpp"
#include "shell/main_window.hpp"

namespace tq {
namespace {

struct Activation {
    const ShellConfig& config;
    Bridge& bridge;
};

void on_activate(GtkApplication* application, gpointer data) {
    const auto& activation = *static_cast<const Activation*>(data);
    open_main_window(application, activation.config, activation.bridge);
}

void check_display() {
    // gtk_init, as the application would run it, ends the process when no
    // display can be opened; checking first turns that into an error.
    if (!gtk_init_check(nullptr, nullptr)) throw ShellError("the display cannot be opened");
}

}  // namespace

void run_application(const ShellConfig& config, Dispatcher& dispatcher, TaskPool& pool) {
    g_set_prgname(config.product_name.c_str());
    g_set_application_name(config.title.c_str());
    check_display();
    // Not unique: each start of the program is its own process with its own
    // window, and no message bus is needed.
    std::unique_ptr<GtkApplication, decltype(&g_object_unref)> application(
        gtk_application_new(config.application_id.c_str(), G_APPLICATION_NON_UNIQUE), &g_object_unref);
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(application.get()), nullptr, &error)) {
        const std::string why = error->message;
        g_error_free(error);
        throw ShellError(why);
    }
    Bridge bridge(dispatcher, pool);
    Activation activation{config, bridge};
    g_signal_connect(application.get(), "activate", G_CALLBACK(on_activate), &activation);
    g_application_run(G_APPLICATION(application.get()), 0, nullptr);
}

}  // namespace tq

#include "shell/application.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "shell/bridge.hpp"
#include "shell/main_window.hpp"

namespace tq {
namespace {

// The instance's data folder, as the state of an action that can be
// neither run nor changed: a second start reads it over the bus.
constexpr const char* data_folder_action = "data-folder";

using Application = std::unique_ptr<GtkApplication, decltype(&g_object_unref)>;

struct Activation {
    const ShellConfig& config;
    Bridge& bridge;
};

// The first activation opens the window; a later one comes from a second
// start on the same data folder and brings the window to the front.
void on_activate(GtkApplication* application, gpointer data) {
    if (GList* windows = gtk_application_get_windows(application)) return gtk_window_present(GTK_WINDOW(windows->data));
    const auto& activation = *static_cast<const Activation*>(data);
    open_main_window(application, activation.config, activation.bridge);
}

void publish_data_folder(GtkApplication* application, const std::filesystem::path& data_folder) {
    GSimpleAction* action =
        g_simple_action_new_stateful(data_folder_action, nullptr, g_variant_new_bytestring(data_folder.c_str()));
    g_simple_action_set_enabled(action, FALSE);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
    g_object_unref(action);
}

// Without a session bus GLib registers the application on its own.
Application registered_application(const ShellConfig& config, GApplicationFlags flags,
                                   const std::filesystem::path* data_folder) {
    Application application(gtk_application_new(config.application_id.c_str(), flags), &g_object_unref);
    if (data_folder) publish_data_folder(application.get(), *data_folder);
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(application.get()), nullptr, &error)) {
        const std::string why = error->message;
        g_error_free(error);
        throw ShellError("cannot register the application: " + why);
    }
    return application;
}

bool holds_folder(GtkApplication* application, const std::filesystem::path& data_folder) {
    GVariant* state = g_action_group_get_action_state(G_ACTION_GROUP(application), data_folder_action);
    if (!state) return false;
    const bool same = g_variant_is_of_type(state, G_VARIANT_TYPE_BYTESTRING) &&
                      data_folder.native() == g_variant_get_bytestring(state);
    g_variant_unref(state);
    return same;
}

std::string display_names() {
    std::string names;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const char* name = g_getenv(variable); name && *name)
            names += (names.empty() ? "" : " or ") + std::string(name);
    return names;
}

}  // namespace

void open_display(const ShellConfig& config) {
    g_set_prgname(config.product_name.c_str());
    // GLib warns when the name is set twice: the program opens the display
    // before the application does.
    if (config.title != g_get_application_name()) g_set_application_name(config.title.c_str());
    // The window's class is the program's name, as the desktop entry's
    // StartupWMClass says, rather than GDK's capitalised copy of it.
    gdk_set_program_class(config.product_name.c_str());
    // gtk_init, as the application would run it, ends the process when no
    // display can be opened; checking first turns that into an error.
    if (gtk_init_check(nullptr, nullptr)) return;
    const std::string names = display_names();
    throw ShellError(names.empty() ? "cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY is set"
                                   : "cannot open the display " + names);
}

void run_application(const ShellConfig& config, const std::filesystem::path& data_folder, Dispatcher& dispatcher,
                     TaskPool& pool) {
    open_display(config);
    Application application = registered_application(config, G_APPLICATION_DEFAULT_FLAGS, &data_folder);
    if (g_application_get_is_remote(G_APPLICATION(application.get()))) {
        // The id is taken by an instance on another data folder.
        application.reset();
        application = registered_application(config, G_APPLICATION_NON_UNIQUE, &data_folder);
    }
    Bridge bridge(dispatcher, pool);
    Activation activation{config, bridge};
    g_signal_connect(application.get(), "activate", G_CALLBACK(on_activate), &activation);
    g_application_run(G_APPLICATION(application.get()), 0, nullptr);
}

bool raise_running_window(const ShellConfig& config, const std::filesystem::path& data_folder) {
    try {
        Application application = registered_application(config, G_APPLICATION_DEFAULT_FLAGS, nullptr);
        GApplication* instance = G_APPLICATION(application.get());
        if (!g_application_get_is_remote(instance) || !holds_folder(application.get(), data_folder)) return false;
        g_application_activate(instance);
        g_dbus_connection_flush_sync(g_application_get_dbus_connection(instance), nullptr, nullptr);
        return true;
    } catch (const ShellError&) {
        return false;
    }
}

}  // namespace tq

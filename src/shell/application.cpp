#include "shell/application.hpp"

#include "shell/bridge.hpp"
#include "shell/folder_names.hpp"
#include "shell/main_window.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tq {
namespace {

// The interface every GApplication serves on the session bus.
constexpr const char* application_interface = "org.freedesktop.Application";

using Application = std::unique_ptr<GtkApplication, decltype(&g_object_unref)>;

struct Activation {
    const ShellConfig& config;
    const std::filesystem::path& data_folder;
    Bridge& bridge;
};

// The first activation opens the window; a later one comes from a second
// start on the same data folder and brings the window to the front.
void on_activate(GtkApplication* application, gpointer data) {
    if (GList* windows = gtk_application_get_windows(application)) return gtk_window_present(GTK_WINDOW(windows->data));
    const auto& activation = *static_cast<const Activation*>(data);
    open_main_window(application, activation.config, activation.data_folder, activation.bridge);
}

// Without a session bus GLib registers the application on its own.
Application registered_application(const std::string& id) {
    Application application(gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS), &g_object_unref);
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(application.get()), nullptr, &error)) {
        const std::string why = error->message;
        g_error_free(error);
        throw ShellError("cannot register the application " + id + ": " + why);
    }
    // The data folder's lock is held, and a program gives up the id before
    // its lock: another holder of the id is not this program.
    if (g_application_get_is_remote(G_APPLICATION(application.get())))
        throw ShellError("cannot register the application " + id + ": another process holds it on the session bus");
    return application;
}

// Where GApplication serves an id's interfaces.
std::string object_path_of(const std::string& id) {
    std::string path = "/" + id;
    std::ranges::replace(path, '.', '/');
    std::ranges::replace(path, '-', '_');
    return path;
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
    // gtk_init, as the application would run it, ends the process when no
    // display can be opened; checking first turns that into an error.
    if (!gtk_init_check(nullptr, nullptr)) {
        const std::string names = display_names();
        throw ShellError(names.empty() ? "cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY is set"
                                       : "cannot open the display " + names);
    }
    // Opening the display gave every window GDK's capitalised copy of the
    // program's name as its class; the class is the name itself, as the
    // desktop entry's StartupWMClass says, for the failure dialogs too.
    gdk_set_program_class(config.product_name.c_str());
}

void run_application(const ShellConfig& config, const std::filesystem::path& data_folder, Dispatcher& dispatcher,
                     TaskPool& pool) {
    open_display(config);
    Application application = registered_application(instance_id(config, data_folder));
    Bridge bridge(dispatcher, pool);
    Activation activation{config, data_folder, bridge};
    g_signal_connect(application.get(), "activate", G_CALLBACK(on_activate), &activation);
    g_application_run(G_APPLICATION(application.get()), 0, nullptr);
}

bool raise_running_window(const ShellConfig& config, const std::filesystem::path& data_folder) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    // Asked straight over the bus rather than through an application of
    // the same id, which would hold the id for a moment and then leave it
    // without unregistering.
    const std::string id = instance_id(config, data_folder);
    GVariant* reply = g_dbus_connection_call_sync(bus, id.c_str(), object_path_of(id).c_str(), application_interface,
                                                  "Activate", g_variant_new("(a{sv})", nullptr), nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

}  // namespace tq

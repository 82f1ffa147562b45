#include "shell/main_window.hpp"

#include "core/embedded.hpp"
#include "shell/folder_names.hpp"
#include "shell/page_scheme.hpp"

#include <webkit2/webkit2.h>

TQ_DECLARE_EMBEDDED(tq_window_icon)

namespace tq {
namespace {

// The icon is 32 x 32 pixels of 8-bit RGBA, rows packed.
constexpr int icon_side = 32;
constexpr int icon_row_bytes = icon_side * 4;

void set_icon(GtkWindow* window) {
    const auto pixels = TQ_EMBEDDED_TEXT(tq_window_icon);
    GBytes* bytes = g_bytes_new_static(pixels.data(), pixels.size());
    GdkPixbuf* icon =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon_side, icon_side, icon_row_bytes);
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
    g_bytes_unref(bytes);
}

// Keeps the window on the compiled pages: a link, a script or a file dropped
// onto the view could otherwise replace them with a page from elsewhere,
// which would then hold the bridge to the native commands.
gboolean keep_to_pages(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    if (is_page_uri(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)))) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// The web engine of the window's one view: its storage in the data folder,
// which one program holds at a time, and its cache in a folder of its own.
WebKitWebContext* make_web_context(const ShellConfig& config, const std::filesystem::path& data_folder) {
    WebKitWebsiteDataManager* storage =
        webkit_website_data_manager_new("base-data-directory", data_folder.c_str(), "base-cache-directory",
                                        web_cache_folder(config, data_folder).c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(storage);
    g_object_unref(storage);
    register_page_scheme(context, config.pages);
    return context;
}

WebKitWebView* make_web_view(const ShellConfig& config, const std::filesystem::path& data_folder) {
    WebKitWebContext* context = make_web_context(config, data_folder);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    // The view holds its context from now on.
    g_object_unref(context);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_user_agent_with_application_details(settings, config.product_name.c_str(),
                                                            config.version.c_str());
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, config.console_to_stdout);
    g_signal_connect(view, "decide-policy", G_CALLBACK(keep_to_pages), nullptr);
    return view;
}

}  // namespace

void open_main_window(GtkApplication* application, const ShellConfig& config, const std::filesystem::path& data_folder,
                      Bridge& bridge) {
    GtkWidget* widget = gtk_application_window_new(application);
    auto* window = GTK_WINDOW(widget);
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_role(window, config.window_label.c_str());
    gtk_window_set_default_size(window, config.width, config.height);
    gtk_window_set_resizable(window, TRUE);
    gtk_window_set_decorated(window, TRUE);
    set_icon(window);

    WebKitWebView* view = make_web_view(config, data_folder);
    bridge.attach(window, view);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    webkit_web_view_load_uri(view, page_uri(config.start_page).c_str());
    gtk_widget_show_all(widget);
    gtk_widget_grab_focus(GTK_WIDGET(view));
    gtk_window_present(window);
}

}  // namespace tq

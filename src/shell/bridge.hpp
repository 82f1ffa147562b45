#pragma once

#include "app/dispatcher.hpp"
#include "app/task_pool.hpp"
#include "shell/bridge_messages.hpp"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>

namespace tq {

// The web view that replies go to and the page load they belong to. It is
// only touched on the GTK main thread; replies reach it through weak
// pointers, so a reply that comes after the window has gone goes nowhere.
struct PageLink {
    WebKitWebView* view = nullptr;
    // Counts page loads, so that a reply to a call of a page that has since
    // been replaced never settles a call of the new page with the same id.
    std::uint64_t page = 0;
};

// Carries page calls from the bridge script to the dispatcher and the shell
// calls, and their replies back to the page.
class Bridge {
public:
    Bridge(Dispatcher& dispatcher, TaskPool& pool);
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;
    ~Bridge();

    // Injects the bridge script into the view's pages and listens to it.
    void attach(GtkWindow* window, WebKitWebView* view);

private:
    static void on_message(WebKitUserContentManager* manager, WebKitJavascriptResult* result, gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void on_view_destroyed(GtkWidget* view, gpointer self);
    void route(BridgeMessage message);

    Dispatcher& dispatcher_;
    TaskPool& pool_;
    GtkWindow* window_ = nullptr;
    std::shared_ptr<PageLink> link_ = std::make_shared<PageLink>();
};

}  // namespace tq

/*
 * Routes each message the bridge script posts: the message gets a PageReply bound to the shared
 * PageLink and its id, then goes to the dispatcher for invoke, to the task pool for file reads and
 * folder listings, or to a file dialog; any other call is answered with an error. attach must run,
 * with the window and view, before any message can arrive. The view's destroy signal clears the
 * link's view, each committed load bumps its page count, and the destructor disconnects its
 * handlers only while the view still lives.
 */
#include "shell/bridge.hpp"

#include "core/embedded.hpp"
#include "shell/file_calls.hpp"
#include "shell/file_dialogs.hpp"
#include "shell/page_reply.hpp"

#include <exception>
#include <string>

TQ_DECLARE_EMBEDDED(tq_bridge_script)

namespace tq {
namespace {

// The name under which the bridge script reaches the native side:
// window.webkit.messageHandlers.tq.
constexpr const char* handler_name = "tq";

// File bytes go out as base64 because the reply is JSON text whose invalid UTF-8 would be
// replaced; the GLib buffer is freed when its owner leaves scope.
std::string base64(const std::string& bytes) {
    std::unique_ptr<gchar, decltype(&g_free)> text(
        g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()), &g_free);
    return text.get();
}

// Runs a shell call that touches the disk on the task pool, so that a large
// file never holds up the window.
template <class Work>
void answer_on_pool(TaskPool& pool, const PageReply& reply, Work work) {
    // The reply is copied into the task, so it outlives this call; an exception from the work
    // becomes an error reply instead of leaving the call unsettled.
    pool.start(
        [reply, work = std::move(work)] {
            try {
                reply.answer(work());
            } catch (const std::exception& error) {
                reply.error(error.what());
            }
        },
        false);
}

void open_file_dialog(GtkWindow* window, FileDialogKind kind, const Json& options, const PageReply& reply) {
    // When show_file_dialog throws, the call is settled at once with the error instead of waiting
    // for an answer that never comes.
    try {
        show_file_dialog(window, kind, options, [reply](const Json& answer) { reply.answer(answer); });
    } catch (const std::exception& error) {
        reply.error(error.what());
    }
}

}  // namespace

Bridge::Bridge(Dispatcher& dispatcher, TaskPool& pool) : dispatcher_(dispatcher), pool_(pool) {}

Bridge::~Bridge() {
    // A destroyed view has already cleared link_->view and taken its signal connections with it;
    // disconnecting then would reach a freed object.
    if (!link_->view) return;
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(link_->view), this);
    g_signal_handlers_disconnect_by_data(link_->view, this);
    // Cleared so that a reply still holding the link finds no view to write to.
    link_->view = nullptr;
}

void Bridge::attach(GtkWindow* window, WebKitWebView* view) {
    window_ = window;
    link_->view = view;
    const std::string source(TQ_EMBEDDED_TEXT(tq_bridge_script));
    // Injected at document start into the top frame only, so the page's own scripts find the
    // bridge already in place.
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    // The detailed signal carries only messages posted to the tq handler; it is connected before
    // the handler is registered, so no early message goes unheard.
    const auto signal = std::string("script-message-received::") + handler_name;
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler(manager, handler_name);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view, "destroy", G_CALLBACK(on_view_destroyed), this);
}

void Bridge::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // A non-string post carries no readable id, so it is dropped without a reply.
    if (!jsc_value_is_string(value)) return;
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
    if (auto message = parse_bridge_message(text.get())) static_cast<Bridge*>(self)->route(std::move(*message));
}

void Bridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // Counting at commit, when the new page takes the old one's place, marks replies to the old
    // page's calls as belonging to a replaced page.
    if (event == WEBKIT_LOAD_COMMITTED) ++static_cast<Bridge*>(self)->link_->page;
}

void Bridge::on_view_destroyed(GtkWidget*, gpointer self) { static_cast<Bridge*>(self)->link_->view = nullptr; }

void Bridge::route(BridgeMessage message) {
    // Every branch below settles the call through this reply; for invoke, the dispatcher receives
    // its channel instead.
    const PageReply reply(link_, message.id);
    if (message.unreadable) {
        reply.error(*message.unreadable);
    } else if (message.call == "invoke") {
        // Without a command name the dispatcher has nothing to run, so the call is answered with
        // an error at once.
        if (!message.command.is_string()) return reply.error("invoke needs a command name");
        dispatcher_.invoke_handler(PageCall{
            .name = message.command.get<std::string>(),
            .arguments = std::move(message.arguments),
            .reply = reply.channel(),
        });
    } else if (message.call == "readFileBytes") {
        // The arguments are moved into the task, so a large payload is not copied on its way to
        // the pool.
        answer_on_pool(pool_, reply,
                       [arguments = std::move(message.arguments)] { return Json(base64(read_file_bytes(arguments))); });
    } else if (message.call == "listFolder") {
        answer_on_pool(pool_, reply, [arguments = std::move(message.arguments)] { return list_folder(arguments); });
    } else if (message.call == "openDialog") {
        open_file_dialog(window_, FileDialogKind::open, message.arguments, reply);
    } else if (message.call == "saveDialog") {
        open_file_dialog(window_, FileDialogKind::save, message.arguments, reply);
    } else {
        reply.error("no shell call " + message.call);
    }
}

}  // namespace tq

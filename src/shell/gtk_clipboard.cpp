/*
 * Puts text on the GTK clipboard from any thread while keeping every GTK call on the main thread.
 * A worker's put_text packs a copy into a shared MainThreadCopy, queues it on the main loop and
 * blocks on its promise for up to ten seconds. The queued callback runs put_on_main_thread and
 * reports whether the clipboard took the text. The clipboard owns the offered text as a Wiped
 * string until GTK frees it, and close empties the clipboard and makes later worker copies fail.
 */
#include "shell/gtk_clipboard.hpp"

#include "core/failure.hpp"
#include "core/wiped.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <future>
#include <memory>

namespace tq {
namespace {

constexpr const char* secret_hint_target = "x-kde-passwordManagerHint";
// The info number that tells offer_text the hint target is being asked for; the text targets were
// added with info 0.
constexpr guint secret_hint_info = 1;
// A main loop that does not take the text within this time (the window is
// closing) counts as a clipboard that refuses it.
constexpr auto main_thread_wait = std::chrono::seconds(10);

void offer_text(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
    const auto& text = **static_cast<const Wiped<std::string>*>(data);
    // A history asking for the hint target receives the literal "secret", never the text itself.
    if (info == secret_hint_info) {
        static constexpr char secret[] = "secret";
        gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                               reinterpret_cast<const guchar*>(secret), sizeof secret - 1);
    } else {
        gtk_selection_data_set_text(selection, text.data(), static_cast<gint>(text.size()));
    }
}

void free_offered_text(GtkClipboard*, gpointer data) { delete static_cast<Wiped<std::string>*>(data); }

// On the GTK main thread: makes the text the clipboard's only content.
bool set_on_main_thread(const std::string& text) {
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gtk_target_list_add(list, gdk_atom_intern_static_string(secret_hint_target), 0, secret_hint_info);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    // When GTK accepts, it owns this copy from here on and free_offered_text deletes it once the
    // clipboard content is replaced.
    auto* held = new Wiped<std::string>(text);
    const bool taken = gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets,
                                                   static_cast<guint>(count), offer_text, free_offered_text, held);
    gtk_target_table_free(targets, count);
    // On refusal GTK keeps no pointer to the copy, so it is freed here.
    if (!taken) delete held;
    return taken;
}

// A copy handed from a worker to the main loop.
struct MainThreadCopy {
    MainThreadCopy(GtkTextClipboard& target, const std::string& copied) : clipboard(target), text(copied) {}

    GtkTextClipboard& clipboard;
    Wiped<std::string> text;
    std::promise<bool> taken;
};

}  // namespace

void GtkTextClipboard::put_text(const std::string& text) {
    if (std::this_thread::get_id() == main_thread_) return put_on_main_thread(text);
    if (closed_) fail("the window has closed");
    // Shared between this waiting thread and the idle callback, so a wait that times out still
    // leaves the callback a live object to set its value on.
    auto copy = std::make_shared<MainThreadCopy>(*this, text);
    auto taken = copy->taken.get_future();
    // Always through the main loop's queue: a worker never runs GTK itself.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto& held = **static_cast<std::shared_ptr<MainThreadCopy>*>(data);
            bool taken_now = true;
            try {
                held.clipboard.put_on_main_thread(*held.text);
            } catch (const CommandFailure&) {
                taken_now = false;
            }
            held.taken.set_value(taken_now);
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<MainThreadCopy>(copy),
        [](gpointer data) { delete static_cast<std::shared_ptr<MainThreadCopy>*>(data); });
    // A timeout and a refusal both throw; after a timeout the queued copy may still run later.
    if (taken.wait_for(main_thread_wait) != std::future_status::ready || !taken.get())
        fail("the clipboard refused the text");
}

void GtkTextClipboard::put_on_main_thread(const std::string& text) {
    if (!set_on_main_thread(text)) fail("the clipboard refused the text");
    // An empty text counts as no copy, so close has nothing to wipe afterwards.
    holds_copy_ = !text.empty();
}

void GtkTextClipboard::close() {
    // Set first so that a worker checking from now on fails before it queues anything.
    closed_ = true;
    // Replacing our text with an empty one makes GTK free the old Wiped copy through
    // free_offered_text.
    if (holds_copy_) set_on_main_thread("");
    holds_copy_ = false;
}

}  // namespace tq

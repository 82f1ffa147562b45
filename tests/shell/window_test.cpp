// Runs the real window, with the program's configuration but the test pages,
// under a virtual display: the page calls the native side through the bridge
// and reports what came back in its title; the test reads that and the
// window's own properties, then closes the window.
#include "shell/application.hpp"
#include "shell/gtk_clipboard.hpp"
#include "shell/start_failure.hpp"
#include "support/command_output.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tq {
[[nodiscard]] PageTable test_pages();
}

namespace tq::testing {
namespace {

// The page sets its title to this once window.checkReport holds its report, and watch polls the
// title for it.
constexpr std::string_view results_title = "results";
// Sixty seconds in GLib monotonic microseconds. After this, watch stops waiting for a window or a
// report.
constexpr gint64 give_up_after_us = gint64{60} * G_USEC_PER_SEC;

// What the test saw of the window once the page had reported.
struct Seen {
    // Monotonic time, in microseconds, after which watch records whatever window it finds and
    // closes it without a report.
    gint64 deadline = 0;
    // Where the accepted save dialog points.
    std::string save_folder;
    // Count of visible normal toplevels at the poll that recorded the window, taken only when no
    // file dialog is open; the test expects exactly one.
    int windows = 0;
    std::string title;
    std::string role;
    int width = 0;
    int height = 0;
    // Stays 0 when the window has no icon, is -1 for a non-square icon, and is otherwise the side
    // in pixels.
    int icon_side = 0;
    bool icon_has_alpha = false;
    std::string uri;
    // Parsed from window.checkReport. It stays null, not an object, when the page never reported,
    // and the test asserts against that.
    Json report;
};

// Keeps only visible windows of the normal toplevel type, so hidden windows and popups are not
// counted; only the GTK list itself is freed.
std::vector<GtkWindow*> shown_windows() {
    std::vector<GtkWindow*> shown;
    GList* all = gtk_window_list_toplevels();
    for (GList* item = all; item; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        if (gtk_widget_get_visible(GTK_WIDGET(window)) && gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL)
            shown.push_back(window);
    }
    g_list_free(all);
    return shown;
}

void record_window(GtkWindow* window, WebKitWebView* view, Seen& seen) {
    // Title, role, size, icon shape and page URI are copied into seen; a missing role becomes an
    // empty string.
    seen.title = gtk_window_get_title(window);
    seen.role = gtk_window_get_role(window) ? gtk_window_get_role(window) : "";
    gtk_window_get_size(window, &seen.width, &seen.height);
    if (GdkPixbuf* icon = gtk_window_get_icon(window)) {
        seen.icon_side = gdk_pixbuf_get_width(icon) == gdk_pixbuf_get_height(icon) ? gdk_pixbuf_get_width(icon) : -1;
        seen.icon_has_alpha = gdk_pixbuf_get_has_alpha(icon);
    }
    seen.uri = webkit_web_view_get_uri(view);
}

// Answers the page's file dialogs as the user would: cancels the open
// dialog, accepts the save dialog in the given folder. True while one is open.
bool answer_dialogs(const std::vector<GtkWindow*>& windows, const std::string& save_folder) {
    bool open = false;
    for (GtkWindow* window : windows) {
        if (!GTK_IS_FILE_CHOOSER_DIALOG(window)) continue;
        open = true;
        const std::string title = gtk_window_get_title(window);
        // The folder is set before accepting, so the page's save answer lands in the test's temp
        // folder, e.g. save_folder/out.tar.gz.
        if (title == "check save") gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(window), save_folder.c_str());
        // Any file chooser not titled "check save" is cancelled, and the page is expected to
        // report that as a null answer.
        gtk_dialog_response(GTK_DIALOG(window), title == "check save" ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    }
    return open;
}

void close_windows() {
    // The test's checks run only after run_application returns, and destroying the shown windows
    // is how each path through watch ends the run.
    for (GtkWindow* window : shown_windows()) gtk_widget_destroy(GTK_WIDGET(window));
}

// Takes the page's report, then closes the window.
void read_report(GObject* view, GAsyncResult* result, gpointer data) {
    auto& seen = *static_cast<Seen*>(data);
    // If evaluation fails the report stays null, but the windows are still closed below, so the
    // run still ends.
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
        // Owning the string with g_free releases it even when Json::parse throws.
        std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
        seen.report = Json::parse(text.get());
        g_object_unref(value);
    }
    close_windows();
}

// Polls until the page says its report is ready, or gives up.
gboolean watch(gpointer data) {
    auto& seen = *static_cast<Seen*>(data);
    const auto windows = shown_windows();
    // A file dialog is itself a shown toplevel, so while one is open this poll only answers it;
    // otherwise it would be counted and could be taken for the main window.
    if (answer_dialogs(windows, seen.save_folder)) return G_SOURCE_CONTINUE;
    seen.windows = static_cast<int>(windows.size());
    // With no window yet, polling continues until the deadline; past it the source is removed,
    // leaving windows at 0 and the report null.
    if (windows.empty()) return g_get_monotonic_time() < seen.deadline ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    // The front window's only child is taken to be the web view.
    auto* view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(windows.front())));
    const char* page_title = webkit_web_view_get_title(view);
    const std::string title = page_title ? page_title : "";
    const bool reported = title == results_title;
    // Before the deadline the poll waits for the results title. After it, the window is recorded
    // anyway, so the title, size and icon checks still have data.
    if (!reported && g_get_monotonic_time() < seen.deadline) return G_SOURCE_CONTINUE;
    record_window(windows.front(), view, seen);
    // The report arrives asynchronously, and read_report closes the windows once it has it, so
    // only the no-report branch closes them here.
    if (reported)
        webkit_web_view_evaluate_javascript(view, "window.checkReport", -1, nullptr, nullptr, nullptr, read_report,
                                            &seen);
    else
        close_windows();
    // Both branches remove the source, so the window is recorded exactly once.
    return G_SOURCE_REMOVE;
}

// What another program saw of the clipboard while the page copied a text.
struct ClipboardSeen {
    // The first clipboard read that equalled the expected text; empty until then.
    std::string text;
    // The target list offered at that moment, read with xclip's TARGETS query.
    std::string targets;
    // True once a read came back empty after the text had been seen, which is how the timed wipe
    // shows.
    bool emptied = false;
};

// Watches the X clipboard as another program would, until the copy has come
// and gone or a minute has passed.
ClipboardSeen watch_clipboard(const std::string& expected) {
    // Each reading has its own time limit: the program stops serving the
    // clipboard once its window closes.
    const std::string read = "timeout 2 xclip -o -selection clipboard";
    ClipboardSeen seen;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < give_up) {
        const std::string now = command_output(read + " 2>/dev/null");
        // Only the first matching read is recorded; later reads of the same text fall through to
        // the sleep.
        if (seen.text.empty() && now == expected) {
            seen.text = now;
            seen.targets = command_output(read + " -t TARGETS 2>/dev/null");
        } else if (!seen.text.empty() && now.empty()) {
            seen.emptied = true;
            break;
        }
        // Polls every 100 ms, so the two-second wipe is seen many reads after the copy.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return seen;
}

// Shapes of the page's per-call report entries: {"answer": value} on success and {"rejected":
// message} on failure.
Json answer(const std::string& value) { return Json{{"answer", value}}; }
Json rejected(const std::string& text) { return Json{{"rejected", text}}; }

TEST(Window, OpensOneWindowAndCarriesPageCallsBothWays) {
    TempFolder start;
    PlatformServices services = system_services();
    // The GTK-backed text clipboard replaces the default one, so the page's copy reaches the X
    // clipboard that watch_clipboard reads.
    services.clipboard = std::make_shared<GtkTextClipboard>();
    // A two-second wipe keeps the wait short: watch_clipboard must see the text and then its
    // removal within its one-minute limit.
    Context context(start.path(), services, CommandSettings{.clipboard_wipe_after = std::chrono::seconds(2)});
    // A two-byte é and a four-byte emoji in UTF-8 check that the copied text survives the bridge
    // and the clipboard unchanged.
    const std::string copied = "caf\u00e9 \U0001F600";
    // The watcher needs its own thread because run_application blocks this one until the windows
    // close.
    auto clipboard = std::async(std::launch::async, watch_clipboard, copied);
    TaskPool pool;
    Dispatcher dispatcher(context, pool);
    auto config = program_configuration(test_pages());
    config.console_to_stdout = true;
    TempFolder save_folder;
    Seen seen;
    seen.deadline = g_get_monotonic_time() + give_up_after_us;
    seen.save_folder = save_folder.path().string();
    // watch runs every 50 ms on the main loop that run_application drives, with seen outliving
    // that loop.
    g_timeout_add(50, watch, &seen);

    run_application(config, start.path(), dispatcher, pool);
    // get() waits for the watcher, which ends at the wipe or after a minute.
    const ClipboardSeen seen_clipboard = clipboard.get();

    EXPECT_EQ(seen.windows, 1);
    EXPECT_EQ(seen.title, "Tarvolin Quellars");
    EXPECT_EQ(seen.role, "main");
    EXPECT_EQ(seen.width, 1280);
    EXPECT_EQ(seen.height, 800);
    EXPECT_EQ(seen.icon_side, 32);
    EXPECT_TRUE(seen.icon_has_alpha);
    EXPECT_EQ(seen.uri, "app://localhost/index.html");
    // Asserting here stops the test before the report entries are indexed when no report arrived.
    ASSERT_TRUE(seen.report.is_object()) << "the page never reported";
    const std::string fixtures = TQ_SHELL_FIXTURES;
    const Json& report = seen.report;
    EXPECT_EQ(report["sha256"], answer("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(report["unknown"], rejected("command no_such not found"));
    EXPECT_EQ(report["odd_name"], rejected("command quote\"</script>\u2028' not found"));
    EXPECT_EQ(report["missing_argument"],
              rejected("invalid args `data` for command `get_sha256`: command get_sha256 missing required key data"));
    EXPECT_EQ(report["clipboard"], (Json{{"answer", nullptr}}));
    EXPECT_EQ(seen_clipboard.text, copied);
    // Both the password-manager hint target and the plain UTF-8 target must be offered with the
    // copied text.
    EXPECT_NE(seen_clipboard.targets.find("x-kde-passwordManagerHint"), std::string::npos) << seen_clipboard.targets;
    EXPECT_NE(seen_clipboard.targets.find("UTF8_STRING"), std::string::npos) << seen_clipboard.targets;
    EXPECT_TRUE(seen_clipboard.emptied);
    EXPECT_EQ(report["lone_surrogate"], rejected("command x\uFFFD not found"));
    // Only the start of this message is fixed; rfind at position 0 checks that the text begins
    // with it.
    EXPECT_EQ(report["deep_argument"]["rejected"].get<std::string>().rfind("the call cannot be read: ", 0), 0u)
        << report["deep_argument"];
    EXPECT_EQ(report["bytes"], (Json{{"answer", {0, 255, 10, 34, 60}}}));
    EXPECT_EQ(report["relative"], rejected("the path must be absolute: relative/path"));
    EXPECT_EQ(report["listing"], (Json{{"answer",
                                        {{{"name", "bytes.bin"}, {"path", fixtures + "/bytes.bin"}, {"folder", false}},
                                         {{"name", "folder"}, {"path", fixtures + "/folder"}, {"folder", true}}}}}));
    EXPECT_EQ(report["bad_dialog"], rejected("the option title has the wrong type"));
    EXPECT_EQ(report["fetched"], (Json{{"answer", {"application/json", {{"served", true}}}}}));
    EXPECT_EQ(report["cancelled_open"], (Json{{"answer", nullptr}}));
    EXPECT_EQ(report["accepted_save"], answer((save_folder.path() / "out.tar.gz").string()));
    EXPECT_EQ(report["inner_size"], Json::array({1280, 800}));
    EXPECT_EQ(report["bridge_frozen"], true);
}

// What a message dialog showed.
struct DialogSeen {
    // Set only when a message dialog was found; the test asserts it before comparing the text.
    bool found = false;
    std::string text;
};

// Reads the text of the message dialog once it shows, then closes it.
gboolean read_message_dialog(gpointer data) {
    auto& seen = *static_cast<DialogSeen*>(data);
    for (GtkWindow* window : shown_windows()) {
        if (!GTK_IS_MESSAGE_DIALOG(window)) continue;
        gchar* shown = nullptr;
        g_object_get(window, "text", &shown, nullptr);
        seen = {true, shown ? shown : ""};
        g_free(shown);
        // Answering the dialog lets report_start_failure, which the test is blocked in, return.
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CLOSE);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

TEST(StartFailure, ShowsItsLineOnStandardErrorAndInADialog) {
    const auto config = program_configuration(test_pages());
    // A display must be open before report_start_failure can show its dialog.
    open_display(config);
    DialogSeen seen;
    g_timeout_add(50, read_message_dialog, &seen);
    ::testing::internal::CaptureStderr();
    report_start_failure(config, "cannot write the data folder /nowhere: Permission denied", true);
    const std::string line = ::testing::internal::GetCapturedStderr();

    // Standard error gets the line with a trailing newline, while the dialog text below has none.
    EXPECT_EQ(line, "tarvolin-quellars: cannot write the data folder /nowhere: Permission denied\n");
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, "tarvolin-quellars: cannot write the data folder /nowhere: Permission denied");
}

}  // namespace
}  // namespace tq::testing

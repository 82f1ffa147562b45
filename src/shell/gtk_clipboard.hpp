#pragma once

#include "platform/clipboard.hpp"

#include <atomic>
#include <thread>

namespace tq {

// The desktop clipboard through GTK. GTK is used on its main thread only:
// a call from a worker runs there and waits for it. Every text is offered
// as UTF-8 text and marked for clipboard histories as a secret (the
// "x-kde-passwordManagerHint" target), so that a history does not keep a
// password past its wipe; it is never handed to a clipboard manager when
// the program ends.
class GtkTextClipboard final : public Clipboard {
public:
    // Made on GTK's main thread, which it takes for its own.
    GtkTextClipboard() : main_thread_(std::this_thread::get_id()) {}
    void put_text(const std::string& text) override;

    // On the main thread, once its loop has ended: a copy still on the
    // clipboard is wiped at once instead of after its wait, and every later
    // copy from a worker fails.
    void close();

private:
    void put_on_main_thread(const std::string& text);

    std::thread::id main_thread_;
    std::atomic<bool> closed_ = false;
    // Whether the clipboard holds a text of ours; main thread only.
    bool holds_copy_ = false;
};

}  // namespace tq

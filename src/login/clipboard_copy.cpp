/*
 * Puts text on the platform clipboard and schedules its clearing on the pending call's executor.
 * The answer to the page is sent only from the wipe callback, after the wipe time has passed.
 */
#include "login/clipboard_copy.hpp"

#include "core/failure.hpp"
#include "core/wiped.hpp"
#include "login/entry_passwords.hpp"

#include <asio/steady_timer.hpp>

#include <memory>

namespace tq {
namespace {

std::shared_ptr<Clipboard> clipboard_of(const Context& context) {
    if (!context.services.clipboard) fail("there is no clipboard");
    return context.services.clipboard;
}

}  // namespace

void copy_and_wipe_clipboard(const std::string& text, Context& context, const PendingCall& call,
                             std::function<void()> wiped) {
    std::shared_ptr<Clipboard> clipboard = clipboard_of(context);
    clipboard->put_text(text);
    // The handler captures the timer's own shared pointer and the clipboard's, so both outlive
    // this function until the wait ends.
    auto timer = std::make_shared<asio::steady_timer>(call.executor(), context.settings.clipboard_wipe_after);
    // The handler itself never checks the error code, so whenever it runs it clears the clipboard
    // and answers.
    timer->async_wait(call.guard([timer, clipboard, wiped = std::move(wiped)](const std::error_code&) {
        clipboard->put_text("");
        wiped();
    }));
}

void set_clipboard(const std::string& data, Context& context, const PendingCall& call) {
    copy_and_wipe_clipboard(data, context, call, [reply = call.reply()] { reply.send_nothing(); });
}

void gen_pass_clipboard(const std::string& data, Storage& storage, Context& context, const PendingCall& call) {
    const Wiped<std::string> password(gen_pass_clipboard_text(data, storage));
    copy_and_wipe_clipboard(*password, context, call, [reply = call.reply()] { reply.send_text("chk_tr"); });
}

}  // namespace tq

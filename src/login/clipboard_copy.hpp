#pragma once

#include "core/pending_call.hpp"
#include "core/storage.hpp"
#include "platform/context.hpp"

#include <functional>
#include <string>

namespace tq {

// Puts the text on the clipboard, waits the wipe time on a timer that holds
// no thread, then empties the clipboard whatever it holds by then (a later
// copy, something copied in another program) and runs `wiped`. A new copy
// neither cancels nor postpones an earlier one's wipe. When the clipboard
// refuses the text nothing waits; when it refuses the wipe, `wiped` does
// not run.
void copy_and_wipe_clipboard(const std::string& text, Context& context, const PendingCall& call,
                             std::function<void()> wiped);

// Copies a text the vault view shows; answers null after the wipe.
void set_clipboard(const std::string& data, Context& context, const PendingCall& call);

// Copies an entry's password, computed here from the request and the
// login's generator secret, so that it never reaches the page; answers
// "chk_tr" after the wipe. A request that gives no password leaves the
// clipboard untouched.
void gen_pass_clipboard(const std::string& data, Storage& storage, Context& context, const PendingCall& call);

}  // namespace tq

#pragma once

#include "core/storage.hpp"
#include "platform/context.hpp"

#include <string>

namespace tq {

// The four Storage values a login reads and renews, in slot order. Each is
// a key or the material keys derive from, wiped when dropped, also when a
// login fails; handing one on copies it, and the copy is wiped in turn.
struct LoginSlots {
    std::string secure_key;
    std::string generator_secret;
    std::string vault_key;
    std::string login_state;

    // Each copy wipes its keys when it goes (copies stand in for moves,
    // which the destructor leaves out).
    ~LoginSlots();
};

// What a login gives back: the page's answer and the slots' new values.
struct LoginResult {
    std::string answer;
    LoginSlots slots;
};

// The login of the account whose root is the working directory, from the
// request {"folder": "settings" or "switch", "pass": the picked pictures},
// checked before any file is read. The drive key the folder's profile may
// require joins the pictures as their last entry; when no drive holds it the
// answer is "usb_fail" with the slots as they came and nothing else read or
// written. Otherwise the keys derive from the entries and the folder's
// profile, and its "set_new_pass" and "set" choose what they open:
// - a normal login: {"mode":"NORM","data":vault text} or "incorrect";
// - a first login: the plain vault is encrypted, "set" becomes true, and
//   the answer is {"mode":"FIRST","data":vault text};
// - the current grid of a change: "second_pass" or "incorrect";
// - the replacement grid of a change, with the current grid's login_state
//   in the incoming slots: the change is committed, answering "done", but
//   only when the incoming keys open the vault; otherwise nothing is
//   written and there is no answer.
// "incorrect" comes with every slot emptied, so that no save or re-seed
// seals the vault under keys that did not open it. The other answers but
// "usb_fail" and "done" come with the derived keys and their login_state.
// "done" keeps the incoming keys, the vault's keys that the current grid
// derived, with the login_state of the new grid: the keys derived here come
// from the pending masks "0" and open nothing, while the committed masks
// make the new grid derive the vault's keys. Touches no slot itself.
[[nodiscard]] LoginResult unlock_vault(const std::string& request, LoginSlots slots, Context& context);

// Command: the login with the current slots; its new values are written
// only once it has succeeded, so a failure leaves every slot as it was.
[[nodiscard]] std::string pass_gen_one(const std::string& data, Storage& storage, Context& context);

}  // namespace tq

#pragma once

#include "core/json_text.hpp"
#include "core/working_directory.hpp"
#include "platform/context.hpp"

#include <string>

namespace tq {

// `remove_key_entry`: leaves out of a key file's entries those whose "id" is
// the current account's id, taken anew from the working directory for each.
void remove_key_entry(Json& entries, const WorkingDirectory& working_directory);

// Both commands take a selection {"selected": [...]} of drive list lines:
// the first two bytes, the drive text, name the drive, and the rest, its
// label, must still be what the drive at that letter shows. The drives are
// written one after another; a drive that cannot be found, or whose letter
// another drive has taken, answers "fail" and stops there, untouched, the
// drives before it keeping what was written. Otherwise the answer is
// "success".

// Gives the current account a new drive key of 1024 hex characters and puts
// it, in place of the account's former entries, at the end of each chosen
// drive's key file; the same key on every drive of one call. While a change
// of login is open the new key goes in as the pending entry, beside the
// account's entry, which stays (see account_key.hpp).
[[nodiscard]] std::string usb_str_setup(const std::string& data, Context& context);

// Copies every entry of the key file on the drive of the settings profile's
// "usb_path" to the end of each chosen drive's key file, replacing the
// entries there with the same ids. A drive at "usb_path" that no longer
// shows the recorded "usb_label" is no source: no answer.
[[nodiscard]] std::string usb_str_clone(const std::string& data, Context& context);

}  // namespace tq

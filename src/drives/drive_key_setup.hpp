#pragma once

#include "core/json_text.hpp"
#include "core/working_directory.hpp"
#include "platform/context.hpp"

#include <string>

namespace tq {

// `remove_key_entry`: leaves out of a key file's entries those whose "id" is
// the current account's id, taken anew from the working directory for each.
void remove_key_entry(Json& entries, const WorkingDirectory& working_directory);

// Both commands take a selection {"selected": [...]} of drive list lines, of
// which only the first two bytes, the drive text, count. The drives are
// written one after another; a drive that cannot be found answers "fail" and
// stops there, the drives before it keeping what was written. Otherwise the
// answer is "success".

// Gives the current account a new drive key of 1024 hex characters and puts
// it, in place of the account's former entry, at the end of each chosen
// drive's key file; the same key on every drive of one call.
[[nodiscard]] std::string usb_str_setup(const std::string& data, Context& context);

// Copies every entry of the key file on the drive of the settings profile's
// "usb_path" to the end of each chosen drive's key file, replacing the
// entries there with the same ids.
[[nodiscard]] std::string usb_str_clone(const std::string& data, Context& context);

}  // namespace tq

#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// The drive-key lookup for the account whose root is the working directory,
// with the profile of its settings folder "settings" or "switch" (any other
// name fails before a file is read). Answers "0" when the profile does not
// require a drive key (its "hardware_key" is not the integer 1); else the
// account's key from the first key file, in listing order, with an entry for
// the account (the file's first such entry), after recording that drive as
// the profile's "usb_path" and its label as "usb_label"; else "fail". A
// pending key of a change of login comes first, except for the current grid
// of an open change (see account_key.hpp). The login runs the same lookup.
[[nodiscard]] std::string usb_str_scan(const std::string& folder, Context& context);

}  // namespace tq

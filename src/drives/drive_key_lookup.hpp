#pragma once

#include "core/wiped.hpp"
#include "platform/context.hpp"

#include <string>

namespace tq {

// What the drive-key lookup found.
enum class DriveKeyOutcome {
    // The profile does not require a drive key.
    not_required,
    // The account's key is on a listed drive; the lookup has recorded it.
    found,
    // No listed drive holds the account's key.
    missing,
};

struct DriveKey {
    DriveKeyOutcome outcome = DriveKeyOutcome::not_required;
    // The key when found, else empty; wiped when dropped.
    Wiped<std::string> key;
};

// The drive-key lookup for the account whose root is the working directory,
// with the profile of its settings folder "settings" or "switch" (any other
// name fails before a file is read). Not required when the profile's
// "hardware_key" is not the integer 1; else the account's key from the first
// key file, in listing order, with an entry for the account (the file's first
// such entry), found after recording that drive as the profile's "usb_path"
// and its label as "usb_label"; else missing. A pending key of a change of
// login comes first, except for the current grid of an open change (see
// account_key.hpp). The login takes its drive key from here.
[[nodiscard]] DriveKey look_up_drive_key(const std::string& folder, Context& context);

// The lookup as the pages' command answers it: "0" when no key is required,
// the key, or "fail".
[[nodiscard]] std::string usb_str_scan(const std::string& folder, Context& context);

}  // namespace tq

#pragma once

#include "platform/context.hpp"
#include "platform/drive_listing.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tq {

// The context's drive listing, or a failure when it has none.
[[nodiscard]] DriveListing& drive_listing(Context& context);

// The lines of a drive table as the drive commands use them: read as UTF-8
// (ill-formed bytes become U+FFFD), split at line feeds (a final one ends
// the last line), the first line dropped whatever it holds, every blank and
// carriage return removed from the others, and the lines left empty dropped.
// Duplicates stay, in order.
[[nodiscard]] std::vector<std::string> cleaned_listing_lines(std::string_view output);

// `list_removable_drives`: the cleaned lines of the removable-drive table
// for a property list, "DeviceID,VolumeName" or "DeviceID"; possibly none.
[[nodiscard]] std::vector<std::string> list_removable_drives(std::string_view properties, DriveListing& listing);

// The drives the pages may choose from: the compact JSON array of the lines
// for "DeviceID,VolumeName" (drive text and label without blanks, such as
// "E:MYSTICK"), or "fail" when there is none.
[[nodiscard]] std::string usb_str_regscan(Context& context);

}  // namespace tq

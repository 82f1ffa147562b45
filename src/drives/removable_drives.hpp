#pragma once

#include "platform/context.hpp"
#include "platform/drive_listing.hpp"

#include <filesystem>
#include <optional>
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

// One removable drive as a single listing shows it: its line of the drive
// list (drive text and label without blanks, such as "E:MYSTICK") and the
// root folder its key file lives in.
struct ListedDrive {
    std::string line;
    std::filesystem::path root;

    [[nodiscard]] std::string_view drive() const { return std::string_view(line).substr(0, 2); }
    [[nodiscard]] std::string_view label() const { return std::string_view(line).substr(2); }
};

// Every removable drive in listing order, lines and roots from one listing.
[[nodiscard]] std::vector<ListedDrive> listed_drives(DriveListing& listing);

// The drive now at a drive text ("E:", the letter in either case), while it
// still shows the label: drive letters follow the listing order, so a drive
// pulled from before it gives its letter to the next one. Nothing when no
// listed drive has the letter or the one that has it shows another label.
[[nodiscard]] std::optional<ListedDrive> drive_showing(std::string_view drive, std::string_view label,
                                                       DriveListing& listing);

// The drive now at a drive text, whatever its label.
[[nodiscard]] std::optional<ListedDrive> drive_at(std::string_view drive, DriveListing& listing);

// The drives the pages may choose from: the compact JSON array of the lines
// for "DeviceID,VolumeName" (drive text and label without blanks, such as
// "E:MYSTICK"), or "fail" when there is none.
[[nodiscard]] std::string usb_str_regscan(Context& context);

}  // namespace tq

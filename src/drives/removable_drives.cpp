/*
 * Turns the platform's drive table into cleaned lines and pairs each line with its volume's root.
 * This lets a drive text and label from the pages be checked against a fresh listing before a key
 * file is touched. Every lookup lists the drives anew.
 */
#include "drives/removable_drives.hpp"

#include "core/failure.hpp"
#include "core/json_text.hpp"
#include "core/unicode_text.hpp"

#include <algorithm>
#include <utility>

namespace tq {
namespace {

// Blanks align the columns and carriage returns end the lines, one or two
// before each line feed; neither belongs to a drive's text.
std::string without_blanks(std::string_view line) {
    std::string kept(line);
    std::erase(kept, ' ');
    std::erase(kept, '\r');
    return kept;
}

}  // namespace

DriveListing& drive_listing(Context& context) {
    if (!context.services.drives) fail("no drive listing");
    return *context.services.drives;
}

std::vector<std::string> cleaned_listing_lines(std::string_view output) {
    const std::string text = with_replacement_characters(output);
    std::vector<std::string> lines;
    bool header = true;
    for (std::string_view rest = text; !rest.empty();) {
        const auto feed = rest.find('\n');
        const std::string_view line = rest.substr(0, feed);
        // A final line feed leaves rest empty and ends the loop, so no empty last line is
        // produced; output without one still keeps its last line.
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
        // std::exchange yields true only on the first pass, so exactly the first line is skipped,
        // even an empty one.
        if (std::exchange(header, false)) continue;
        std::string cleaned = without_blanks(line);
        if (!cleaned.empty()) lines.push_back(std::move(cleaned));
    }
    return lines;
}

std::vector<std::string> list_removable_drives(std::string_view properties, DriveListing& listing) {
    return cleaned_listing_lines(listing.table(properties));
}

std::vector<ListedDrive> listed_drives(DriveListing& listing) {
    auto volumes = listing.listed_volumes();
    // A volume's line is never dropped as empty: it starts with its drive text.
    auto lines = cleaned_listing_lines(drive_table(volumes, "DeviceID,VolumeName"));
    // The pairing below is by position, so each volume must yield exactly one line after the
    // header.
    if (lines.size() != volumes.size()) fail("the drive table does not match its volumes");
    std::vector<ListedDrive> drives;
    drives.reserve(volumes.size());
    for (std::size_t place = 0; place < volumes.size(); ++place)
        drives.push_back({.line = std::move(lines[place]), .root = std::move(volumes[place].mount_point)});
    return drives;
}

std::optional<ListedDrive> drive_at(std::string_view drive, DriveListing& listing) {
    const auto place = drive_place(drive);
    if (!place) return std::nullopt;
    auto drives = listed_drives(listing);
    // The place from drive_place counts into the listing; a place past the last listed drive means
    // no drive holds that letter.
    if (*place >= drives.size()) return std::nullopt;
    return std::move(drives[*place]);
}

std::optional<ListedDrive> drive_showing(std::string_view drive, std::string_view label, DriveListing& listing) {
    auto found = drive_at(drive, listing);
    if (!found || found->label() != label) return std::nullopt;
    return found;
}

std::string usb_str_regscan(Context& context) {
    const auto lines = list_removable_drives("DeviceID,VolumeName", drive_listing(context));
    // An empty listing answers "fail" rather than an empty array.
    if (lines.empty()) return "fail";
    return compact(Json(lines));
}

}  // namespace tq

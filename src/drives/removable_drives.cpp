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
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
        if (std::exchange(header, false)) continue;
        std::string cleaned = without_blanks(line);
        if (!cleaned.empty()) lines.push_back(std::move(cleaned));
    }
    return lines;
}

std::vector<std::string> list_removable_drives(std::string_view properties, DriveListing& listing) {
    return cleaned_listing_lines(listing.table(properties));
}

std::string usb_str_regscan(Context& context) {
    const auto lines = list_removable_drives("DeviceID,VolumeName", drive_listing(context));
    if (lines.empty()) return "fail";
    return compact(Json(lines));
}

}  // namespace tq

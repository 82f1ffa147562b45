#include "platform/drive_listing.hpp"

#include "core/failure.hpp"

#include <algorithm>

namespace tq {
namespace {

// One column of the table: its header, then the text of each volume, padded
// to the widest of them plus two blanks.
struct Column {
    std::vector<std::string> cells;
    std::size_t width = 0;
};

// The drive text of the volume at a place in the listing: "D:" for the first.
std::string drive_text(std::size_t place) { return {static_cast<char>('D' + place), ':'}; }

// A label as the table shows it: without control characters, which no
// label of the management command's own system holds and of which a line
// break would split the volume's line in two.
std::string shown_label(std::string_view label) {
    std::string shown;
    for (const char c : label) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) shown += c;
    }
    return shown;
}

// Characters, not bytes, as the command counts them.
std::size_t width_of(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

Column column(std::string_view property, const std::vector<RemovableVolume>& volumes) {
    const bool drive_column = property == "DeviceID";
    if (!drive_column && property != "VolumeName") fail("unknown drive property " + std::string(property));
    Column made{.cells = {std::string(property)}};
    for (std::size_t place = 0; place < volumes.size(); ++place)
        made.cells.push_back(drive_column ? drive_text(place) : shown_label(volumes[place].label));
    for (const auto& cell : made.cells) made.width = std::max(made.width, width_of(cell) + 2);
    return made;
}

std::vector<Column> columns(std::string_view properties, const std::vector<RemovableVolume>& volumes) {
    std::vector<Column> made;
    for (;;) {
        const auto comma = properties.find(',');
        made.push_back(column(properties.substr(0, comma), volumes));
        if (comma == std::string_view::npos) return made;
        properties.remove_prefix(comma + 1);
    }
}

constexpr std::string_view line_end = "\r\r\n";

}  // namespace

std::optional<std::size_t> drive_place(std::string_view drive) {
    if (drive.size() != 2 || drive[1] != ':') return std::nullopt;
    // Drive letters are ASCII, in either case, whatever the locale says.
    const char letter = drive[0] >= 'a' && drive[0] <= 'z' ? static_cast<char>(drive[0] - 'a' + 'A') : drive[0];
    if (letter < 'D' || letter > 'Z') return std::nullopt;
    return static_cast<std::size_t>(letter - 'D');
}

std::string drive_table(const std::vector<RemovableVolume>& volumes, std::string_view properties) {
    const auto table_columns = columns(properties, volumes);
    if (volumes.empty()) return {};
    std::string table;
    for (std::size_t line = 0; line <= volumes.size(); ++line) {
        for (const auto& each : table_columns) {
            table += each.cells[line];
            table.append(each.width - width_of(each.cells[line]), ' ');
        }
        table += line_end;
    }
    table += line_end;
    return table;
}

std::string DriveListing::table(std::string_view properties) { return drive_table(listed_volumes(), properties); }

std::vector<RemovableVolume> DriveListing::listed_volumes() {
    auto listed = volumes();
    if (listed.size() > most_listed_volumes) listed.resize(most_listed_volumes);
    return listed;
}

}  // namespace tq

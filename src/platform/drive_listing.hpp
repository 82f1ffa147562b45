#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// One mounted removable volume.
struct RemovableVolume {
    // The file system label; empty when there is none.
    std::string label;
    std::filesystem::path mount_point;
};

// Removable volumes get drive texts as removable disks do elsewhere: "D:",
// "E:", ... in listing order, so at most this many are listed.
inline constexpr std::size_t most_listed_volumes = 'Z' - 'D' + 1;

// The table the management command prints for removable disks and a property
// list of "DeviceID" and "VolumeName" joined by commas: a header line of the
// property names, then one line per volume, each column padded with blanks
// to its widest text plus two, every line ending in "\r\r\n", and one such
// empty line after the last volume. Labels lose their control characters.
// With no volume there is no table at all. Any other property fails.
[[nodiscard]] std::string drive_table(const std::vector<RemovableVolume>& volumes, std::string_view properties);

// The place in the listing of the volume with the drive text ("E:", the
// letter in either case): 0 for "D:"; nothing for any other text.
[[nodiscard]] std::optional<std::size_t> drive_place(std::string_view drive);

// The machine's removable drives, in place of the management command.
class DriveListing {
public:
    virtual ~DriveListing() = default;

    // The table for the property list; fails, as a command that cannot be
    // started does, when the volumes cannot be listed.
    [[nodiscard]] std::string table(std::string_view properties);

    // The volumes the table lists, from one reading: the one at place k has
    // the drive text of place k. Fails as the table does.
    [[nodiscard]] std::vector<RemovableVolume> listed_volumes();

protected:
    // The mounted removable volumes in listing order, read afresh.
    [[nodiscard]] virtual std::vector<RemovableVolume> volumes() = 0;
};

}  // namespace tq

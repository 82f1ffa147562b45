#pragma once

#include "platform/drive_listing.hpp"

#include <chrono>
#include <string_view>

namespace tq {

// The volumes of lsblk's JSON list output (columns NAME, RM, HOTPLUG, TYPE,
// MOUNTPOINT, LABEL) that removable disks hold: whole disks and partitions
// that are removable or hot-plugged and mounted, ordered by device name with
// numbers compared as numbers (sdb2 before sdb10). An empty output lists no
// volume; any other output that is not such a list fails.
[[nodiscard]] std::vector<RemovableVolume> removable_volumes_from_lsblk(std::string_view output);

// The real listing: runs util-linux's lsblk afresh for every listing.
class LsblkDriveListing final : public DriveListing {
public:
    // Far longer than lsblk ever takes; only a listing that hangs reaches it.
    static constexpr std::chrono::seconds default_time_out{30};

    explicit LsblkDriveListing(std::chrono::milliseconds time_out = default_time_out) : time_out_(time_out) {}

protected:
    [[nodiscard]] std::vector<RemovableVolume> volumes() override;

private:
    std::chrono::milliseconds time_out_;
};

}  // namespace tq

#include "platform/lsblk_drive_listing.hpp"

#include "core/failure.hpp"
#include "core/json_text.hpp"
#include "platform/child_process.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace tq {
namespace {

// Where lsblk is looked for, first found first: a fixed place, so that no
// search path of the environment decides which program runs.
constexpr std::array<const char*, 2> lsblk_places = {"/usr/bin/lsblk", "/bin/lsblk"};

const char* lsblk_program() {
    for (const char* place : lsblk_places) {
        if (::access(place, X_OK) == 0) return place;
    }
    fail("lsblk is not installed");
}

// Older lsblk versions write flags as "1" and "0", newer ones as booleans.
bool flag_set(const Json& value) { return is_true(value) || value == "1"; }

bool is_removable_volume(const Json& device) {
    const Json& type = key_or_null(device, "type");
    const Json& mount_point = key_or_null(device, "mountpoint");
    // Swap shows "[SWAP]" where a mounted file system shows its folder.
    return (type == "disk" || type == "part") &&
           (flag_set(key_or_null(device, "rm")) || flag_set(key_or_null(device, "hotplug"))) &&
           mount_point.is_string() && mount_point.get_ref<const std::string&>().starts_with('/');
}

struct NamedVolume {
    std::string device;
    RemovableVolume volume;
};

NamedVolume named_volume(const Json& device) {
    const Json& label = key_or_null(device, "label");
    return NamedVolume{
        .device = string_member(device, "name"),
        .volume = {.label = label.is_string() ? label.get<std::string>() : std::string(),
                   .mount_point = string_member(device, "mountpoint")},
    };
}

}  // namespace

std::vector<RemovableVolume> removable_volumes_from_lsblk(std::string_view output) {
    // Only the listing counts, not whether lsblk ended well: one that failed
    // has written nothing, and so lists no volume.
    if (output.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    const Json listing = read_json_text(output);
    const Json& devices = member(listing, "blockdevices");
    if (!devices.is_array()) fail("lsblk gave no device list");
    std::vector<NamedVolume> found;
    for (const Json& device : devices) {
        if (is_removable_volume(device)) found.push_back(named_volume(device));
    }
    std::sort(found.begin(), found.end(), [](const NamedVolume& a, const NamedVolume& b) {
        return ::strverscmp(a.device.c_str(), b.device.c_str()) < 0;
    });
    // A device below two parents is listed twice; it is one volume.
    const auto repeated = std::unique(found.begin(), found.end(),
                                      [](const NamedVolume& a, const NamedVolume& b) { return a.device == b.device; });
    found.erase(repeated, found.end());
    std::vector<RemovableVolume> volumes;
    volumes.reserve(found.size());
    for (auto& each : found) volumes.push_back(std::move(each.volume));
    return volumes;
}

std::vector<RemovableVolume> LsblkDriveListing::volumes() {
    // The UTF-8 locale keeps labels and folder names as they are; in
    // another locale lsblk writes their bytes as escapes.
    const std::string output =
        run_for_output({lsblk_program(), "--json", "--list", "--output", "NAME,RM,HOTPLUG,TYPE,MOUNTPOINT,LABEL"},
                       {"LC_ALL=C.UTF-8"}, time_out_);
    return removable_volumes_from_lsblk(output);
}

}  // namespace tq

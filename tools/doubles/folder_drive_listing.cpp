/*
 * Lists the subfolders of one folder as removable volumes, sorted by label.
 */
#include "doubles/folder_drive_listing.hpp"

#include "core/failure.hpp"

#include <algorithm>

namespace tq {

std::vector<RemovableVolume> FolderDriveListing::volumes() {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder_, error);
    // A missing or unreadable folder fails the listing rather than giving no volumes.
    if (error) fail("cannot list the drive folder " + folder_.string());
    std::vector<RemovableVolume> listed;
    for (const auto& entry : entries) {
        // An entry whose type cannot be read counts as no folder and is skipped.
        if (entry.is_directory(error))
            listed.push_back({.label = entry.path().filename().string(), .mount_point = entry.path()});
    }
    std::sort(listed.begin(), listed.end(),
              [](const RemovableVolume& a, const RemovableVolume& b) { return a.label < b.label; });
    return listed;
}

}  // namespace tq

#pragma once

#include "platform/drive_listing.hpp"

#include <filesystem>

namespace tq {

// A stand-in listing for tests and the headless driver: each folder in a
// folder, in name order, is one mounted removable volume labelled with the
// folder's name. The folder is read afresh at every listing, so volumes can
// come and go between calls; when it cannot be read, the listing fails as a
// listing command that cannot be started does.
class FolderDriveListing final : public DriveListing {
public:
    explicit FolderDriveListing(std::filesystem::path folder) : folder_(std::move(folder)) {}

protected:
    [[nodiscard]] std::vector<RemovableVolume> volumes() override;

private:
    std::filesystem::path folder_;
};

}  // namespace tq

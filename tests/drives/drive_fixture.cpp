#include "drive_fixture.hpp"

#include "core/files.hpp"
#include "drives/key_file.hpp"
#include "platform/folder_drive_listing.hpp"
#include "support/test_services.hpp"

namespace tq::testing {
namespace {

std::filesystem::path prepared_root(const std::filesystem::path& base) {
    const auto account = base / "dat" / "accounts" / account_id;
    std::filesystem::create_directories(account / "root");
    std::filesystem::create_directories(account / "dat" / "settings");
    std::filesystem::create_directories(account / "dat" / "switch");
    std::filesystem::create_directories(base / "drives");
    return account / "root";
}

PlatformServices drive_services(const std::filesystem::path& base) {
    return PlatformServices{
        .random = std::make_shared<CountingRandomSource>(),
        .clock = std::make_shared<SystemClock>(),
        .drives = std::make_shared<FolderDriveListing>(base / "drives"),
    };
}

}  // namespace

DriveFixture::DriveFixture() : context_(prepared_root(base_.path()), drive_services(base_.path())) {
    write_profile("settings", R"({"id":"x","hardware_key":1,"usb_path":""})");
}

void DriveFixture::write_profile(const std::string& folder, const std::string& text) const {
    write_whole_file(profile_path(folder), text);
}

std::string DriveFixture::read_profile(const std::string& folder) const {
    return read_whole_file(profile_path(folder));
}

void DriveFixture::plug(const std::string& label) const {
    std::filesystem::create_directory(base_.path() / "drives" / label);
}

void DriveFixture::unplug(const std::string& label) const {
    std::filesystem::remove_all(base_.path() / "drives" / label);
}

std::filesystem::path DriveFixture::key_file(const std::string& label) const {
    return base_.path() / "drives" / label / key_file_suffix;
}

void DriveFixture::write_key_file(const std::string& label, const std::string& text) const {
    write_whole_file(key_file(label), text);
}

std::string DriveFixture::read_key_file(const std::string& label) const { return read_whole_file(key_file(label)); }

Json DriveFixture::key_entries(const std::string& label) const {
    return parse_json(read_key_file(label)).at("accounts");
}

Json key_entry(const std::string& id, const std::string& key) { return {{"id", id}, {"key", key}}; }

}  // namespace tq::testing

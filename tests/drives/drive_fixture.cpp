/*
 * Builds the account used by the drive tests and reads and writes its profile and key files. The
 * constructor adds the account with a settings profile holding hardware_key 1 and an empty
 * usb_path. It creates the switch and drives folders, enters the account, then points the
 * context's drive service at a FolderDriveListing of the drives folder. From then on, plug and
 * unplug change the volumes that listing reports.
 */
#include "drive_fixture.hpp"

#include "core/files.hpp"
#include "doubles/folder_drive_listing.hpp"
#include "drives/key_file.hpp"
#include "support/file_writing.hpp"

namespace tq::testing {

DriveFixture::DriveFixture() {
    // This text is the settings profile the lookup tests read back when it must stay untouched.
    tree_.add_account(account_id, R"({"id":"x","hardware_key":1,"usb_path":""})");
    std::filesystem::create_directory(account() / "dat" / "switch");
    std::filesystem::create_directory(drives());
    tree_.enter_account();
    context().services.drives = std::make_shared<FolderDriveListing>(drives());
}

void DriveFixture::write_profile(const std::string& folder, const std::string& text) const {
    write_whole_file(profile_path(folder), text);
}

std::string DriveFixture::read_profile(const std::string& folder) const { return read_record(profile_path(folder)); }

void DriveFixture::plug(const std::string& label) const { std::filesystem::create_directory(drives() / label); }

void DriveFixture::unplug(const std::string& label) const { std::filesystem::remove_all(drives() / label); }

// A drive's key file lies at key_file_suffix inside the drive's folder.
std::filesystem::path DriveFixture::key_file(const std::string& label) const {
    return drives() / label / key_file_suffix;
}

void DriveFixture::write_key_file(const std::string& label, const std::string& text) const {
    write_whole_file(key_file(label), text);
}

std::string DriveFixture::read_key_file(const std::string& label) const { return read_record(key_file(label)); }

// Parses the drive's key file and returns its accounts array.
Json DriveFixture::key_entries(const std::string& label) const {
    return read_json_text(read_key_file(label)).at("accounts");
}

Json key_entry(const std::string& id, const std::string& key) { return {{"id", id}, {"key", key}}; }

}  // namespace tq::testing

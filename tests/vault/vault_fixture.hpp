/*
 * Sets up, in a fresh temporary folder, an account layout whose settings folder holds a profile
 * and an empty vault record, and gives paths and readers over those two files. Members are
 * initialised in declaration order, so folder exists before context's initializer calls
 * account_root to create the folders beneath it. The constructor body then writes both files into
 * the settings folder. The context runs with a CountingRandomSource and a FixedClock set to the
 * system clock's epoch.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/context.hpp"
#include "core/files.hpp"
#include "core/json_rules.hpp"
#include "support/temp_folder.hpp"
#include "support/test_services.hpp"

namespace tq::testing {

// An account folder A with A/root as the working directory and
// A/dat/settings holding a profile and the plain template vault.
class VaultFixture {
public:
    // Every section of the vault record is empty; the constructor writes it as credentials.json.
    static constexpr const char* template_record =
        R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],"passCard":[]},"notes":[]})";
    // Written at construction; tests can overwrite it through write_profile.
    static constexpr const char* starting_profile =
        R"({"id":"acc","sa":"salt","iv":"0","tag":"0","len":0,"mask_one":"m1","extensionVer":3,"grid":4})";

    VaultFixture() {
        write_profile(starting_profile);
        write_whole_file(credentials_path(), template_record);
    }

    // Creates the account's folders and gives its root, the working directory.
    static std::filesystem::path account_root(const std::filesystem::path& base) {
        // Each step's parent comes earlier in the list, so every folder is created under one that
        // already exists.
        for (const char* step : {"A", "A/root", "A/dat", "A/dat/settings"}) create_folder(base / step);
        return base / "A" / "root";
    }

    [[nodiscard]] std::filesystem::path settings() const { return folder.path() / "A" / "dat" / "settings"; }
    [[nodiscard]] std::filesystem::path profile_path() const { return settings() / "profile.json"; }
    [[nodiscard]] std::filesystem::path credentials_path() const { return settings() / "credentials.json"; }
    [[nodiscard]] std::string profile_text() const { return read_whole_file(profile_path()); }
    [[nodiscard]] std::string credentials_text() const { return read_whole_file(credentials_path()); }
    [[nodiscard]] Json profile() const { return parse_json(profile_text()); }
    void write_profile(const std::string& text) const { write_whole_file(profile_path(), text); }

    // Must stay above context, which creates its folders under this path while it is being
    // initialised.
    TempFolder folder;
    Context context{account_root(folder.path()),
                    PlatformServices{std::make_shared<CountingRandomSource>(),
                                     std::make_shared<FixedClock>(std::chrono::system_clock::time_point{})}};
};

}  // namespace tq::testing

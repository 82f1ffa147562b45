#pragma once

#include "core/json_text.hpp"
#include "support/account_fixture.hpp"
#include "support/archive_fixtures.hpp"
#include "support/tree_snapshot.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tq::testing {

inline const std::string other_account_id = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

// A settings folder as file names and contents.
using SettingsFiles = std::map<std::string, std::string>;

// What an archive of the account id brings: its profile (named "New", with
// a login grid), records and a 5 x 5 grid file.
[[nodiscard]] SettingsFiles archived_settings(const std::string& id);

// archived_settings of the current account, told apart by the number in
// their picture bank; numbers of as many digits give records of one length.
[[nodiscard]] SettingsFiles numbered_settings(int number);

// The profile record of archived_settings, for tests that change it.
[[nodiscard]] Json archived_profile(const std::string& id);

// An account tree ready to import over: the profile is listed second as
// "Old" (after another profile), has its own settings with a 4 x 4 grid
// file and one automatic back-up, and the context stands in its "root".
class ImportTree : public AccountFixture {
public:
    ImportTree();

    // Writes an archive beside the data, named after the fault it holds.
    [[nodiscard]] std::filesystem::path write_archive(const std::string& fixture,
                                                      const std::vector<TarEntry>& entries) const;

    [[nodiscard]] TreeSnapshot settings_snapshot() const { return tree_snapshot(settings()); }
    [[nodiscard]] TreeSnapshot whole_snapshot() const { return tree_snapshot(base()); }
    [[nodiscard]] Json profile_list() const;

    // The settings and back-ups as they were set up.
    TreeSnapshot old_settings;
    TreeSnapshot old_backups;
};

}  // namespace tq::testing

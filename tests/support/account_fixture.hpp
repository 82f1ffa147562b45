#pragma once

#include "core/json_text.hpp"
#include "headless_driver.hpp"
#include "platform/context.hpp"
#include "support/temp_folder.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tq::testing {

// The account the tests enter unless they name another.
inline const std::string account_id = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// credentials.json of an account whose vault was never written.
inline constexpr const char* template_vault =
    R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],"passCard":[]},"notes":[]})";

// The time the fixed clock of these tests shows: 2024-01-02 03:04:05.120 UTC.
[[nodiscard]] std::chrono::system_clock::time_point fixed_moment();

// Repeatable random values and the fixed moment.
[[nodiscard]] PlatformServices fixed_services();

// The names in a folder, sorted.
[[nodiscard]] std::vector<std::string> folder_names(const std::filesystem::path& folder);

// A base folder as the start-up commands lay it out, icon bank aside:
// index_root, dat/index.json holding the given profile list, and
// dat/accounts, empty until a test adds or enters an account. The context
// belongs to a headless driver over the real command table, with fixed
// services, and stands in index_root until a test moves it.
class AccountFixture {
public:
    explicit AccountFixture(const std::string& profile_list = R"({"accounts":[]})");

    [[nodiscard]] const std::filesystem::path& base() const { return folder_.path(); }
    [[nodiscard]] std::filesystem::path path(const std::string& relative) const { return base() / relative; }
    [[nodiscard]] std::filesystem::path account(const std::string& id = account_id) const {
        return base() / "dat" / "accounts" / id;
    }
    [[nodiscard]] std::filesystem::path root(const std::string& id = account_id) const { return account(id) / "root"; }
    [[nodiscard]] std::filesystem::path settings(const std::string& id = account_id) const {
        return account(id) / "dat" / "settings";
    }
    [[nodiscard]] std::filesystem::path backups(const std::string& id = account_id) const {
        return account(id) / "dat" / "back_file";
    }

    // Whole files, named relative to the base folder.
    void write(const std::string& relative, const std::string& text) const;
    [[nodiscard]] std::string read(const std::string& relative) const;
    [[nodiscard]] bool exists(const std::string& relative) const;
    // Every path below the base folder, relative, sorted, one a line.
    [[nodiscard]] std::string listing() const;

    // The two records of the account `account_id`.
    [[nodiscard]] std::filesystem::path profile_path() const { return settings() / "profile.json"; }
    [[nodiscard]] std::filesystem::path credentials_path() const { return settings() / "credentials.json"; }
    [[nodiscard]] std::string profile_text() const;
    [[nodiscard]] std::string credentials_text() const;
    [[nodiscard]] Json profile() const;
    void write_profile(const std::string& text) const;

    // An account folder with root and dat/settings holding the profile
    // record and the template vault.
    void add_account(const std::string& id, const std::string& profile) const;
    // Makes the account's root if it is missing and starts there, as after
    // the profile was selected.
    void enter_account(const std::string& id = account_id);
    // Enters the account with its default records and a saved 4 x 4 grid,
    // as a profile is once its first grid is saved.
    void enter_account_with_grid();
    // Starts a fresh driver, with empty Storage, in a folder named relative
    // to the base folder, which it knows as root_set would have learnt it.
    void start_in(const std::string& relative);

    [[nodiscard]] Context& context() { return driver_->context(); }
    [[nodiscard]] std::filesystem::path working_directory() { return context().working_directory.current(); }
    // One page call with a text argument; the driver's output line.
    [[nodiscard]] std::string call(const std::string& command, const std::string& data = "");

private:
    TempFolder folder_;
    std::unique_ptr<HeadlessDriver> driver_;
};

// A settings record with the 19 keys in their order; small fixed values.
[[nodiscard]] Json sample_profile(const std::string& id);

// The driver's line for a text answer, and for no answer.
[[nodiscard]] std::string answer(const std::string& text);
inline constexpr const char* no_answer = R"({"no_answer":true})";

}  // namespace tq::testing

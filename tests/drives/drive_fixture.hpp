#pragma once

#include "core/json_text.hpp"
#include "support/account_fixture.hpp"

#include <filesystem>
#include <string>

namespace tq::testing {

// The account `account_id`, entered, with a profile in "dat/settings" and
// a "dat/switch" folder, and a folder of stand-in removable volumes beside
// the data: each folder in it is one plugged-in drive, D:, E:, ... in name
// order.
class DriveFixture {
public:
    DriveFixture();

    [[nodiscard]] Context& context() { return tree_.context(); }
    // One page call through the headless driver; its output line.
    [[nodiscard]] std::string call(const std::string& command, const std::string& data) {
        return tree_.call(command, data);
    }
    [[nodiscard]] std::filesystem::path account() const { return tree_.account(); }
    [[nodiscard]] std::filesystem::path profile_path(const std::string& folder) const {
        return account() / "dat" / folder / "profile.json";
    }

    void write_profile(const std::string& folder, const std::string& text) const;
    [[nodiscard]] std::string read_profile(const std::string& folder) const;

    // Plugs in a drive labelled with the name; it gets its drive text by
    // its place among the others.
    void plug(const std::string& label) const;
    void unplug(const std::string& label) const;

    [[nodiscard]] std::filesystem::path key_file(const std::string& label) const;
    void write_key_file(const std::string& label, const std::string& text) const;
    [[nodiscard]] std::string read_key_file(const std::string& label) const;
    [[nodiscard]] Json key_entries(const std::string& label) const;

private:
    [[nodiscard]] std::filesystem::path drives() const { return tree_.base() / "drives"; }

    AccountFixture tree_;
};

// A key file entry {"id", "key"}.
[[nodiscard]] Json key_entry(const std::string& id, const std::string& key);

}  // namespace tq::testing

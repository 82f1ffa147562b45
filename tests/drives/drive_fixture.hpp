#pragma once

#include "platform/context.hpp"
#include "core/json_rules.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <string>

namespace tq::testing {

inline const std::string account_id = std::string(64, 'a');

// An account whose "root" is the context's working directory, with a
// profile in "dat/settings" and "dat/switch", and a folder of stand-in
// removable volumes: each folder in it is one plugged-in drive, D:, E:, ...
// in name order.
class DriveFixture {
public:
    DriveFixture();

    [[nodiscard]] Context& context() { return context_; }
    [[nodiscard]] std::filesystem::path account() const { return base_.path() / "dat" / "accounts" / account_id; }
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
    TempFolder base_;
    Context context_;
};

// A key file entry {"id", "key"}.
[[nodiscard]] Json key_entry(const std::string& id, const std::string& key);

}  // namespace tq::testing

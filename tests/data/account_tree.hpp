#pragma once

#include "platform/context.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tq::testing {

inline const std::string account_id = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The time the fixed clock of these tests shows: 2024-01-02 03:04:05.120 UTC.
[[nodiscard]] std::chrono::system_clock::time_point fixed_moment();

// Repeatable random values and the fixed moment.
[[nodiscard]] PlatformServices fixed_services();

// The names in a folder, sorted.
[[nodiscard]] std::vector<std::string> folder_names(const std::filesystem::path& folder);

// A base folder whose profile list holds the given text and whose account
// folder holds only "root"; the context stands in that "root", as after
// the profile was entered.
class AccountTree {
public:
    explicit AccountTree(const std::string& profile_list = R"({"accounts":[]})");

    [[nodiscard]] std::filesystem::path base() const { return folder_.path(); }
    [[nodiscard]] std::filesystem::path account() const { return base() / "dat" / "accounts" / account_id; }
    [[nodiscard]] std::filesystem::path root() const { return account() / "root"; }
    [[nodiscard]] std::filesystem::path settings() const { return account() / "dat" / "settings"; }
    [[nodiscard]] std::filesystem::path backups() const { return account() / "dat" / "back_file"; }

    Context& context() { return context_; }

private:
    TempFolder folder_;
    Context context_;
};

}  // namespace tq::testing

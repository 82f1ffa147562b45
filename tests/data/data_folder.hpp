#pragma once

#include "core/json_rules.hpp"
#include "headless_driver.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace tq::testing {

// A base folder built by hand: index_root, dat/index.json, dat/accounts
// and whatever accounts a test adds, with a headless driver whose working
// directory starts in a chosen folder of it.
class DataFolder {
public:
    DataFolder();

    [[nodiscard]] const std::filesystem::path& base() const { return base_.path(); }
    [[nodiscard]] std::filesystem::path path(const std::string& relative) const { return base_.path() / relative; }
    void write(const std::string& relative, const std::string& text) const;
    [[nodiscard]] std::string read(const std::string& relative) const;
    [[nodiscard]] bool exists(const std::string& relative) const;

    // An account folder with root and dat/settings holding the record text.
    void add_account(const std::string& id, const std::string& record) const;

    // Starts the driver in index_root ("index_root") or an account's root
    // ("dat/accounts/ID/root").
    void start_in(const std::string& relative);
    // One page call with a text argument (or none); the driver's output line.
    [[nodiscard]] std::string call(const std::string& command, const std::string& data = "");
    [[nodiscard]] std::filesystem::path working_directory() { return driver_->context().working_directory.current(); }

    // Every path below the base folder, as relative texts, sorted.
    [[nodiscard]] std::string listing() const;

private:
    TempFolder base_;
    std::unique_ptr<HeadlessDriver> driver_;
};

// A settings record with the 19 keys in their order; small fixed values.
[[nodiscard]] Json sample_profile(const std::string& id);

// The driver's line for a text answer.
[[nodiscard]] std::string answer(const std::string& text);
inline constexpr const char* no_answer = R"({"no_answer":true})";

}  // namespace tq::testing

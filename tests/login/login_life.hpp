#pragma once

#include "core/json_text.hpp"
#include "headless_driver.hpp"
#include "support/temp_folder.hpp"
#include "support/tree_snapshot.hpp"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace tq::testing {

inline const std::string life_account_id = "5e1f00d5c0ffee0123456789abcdef0123456789abcdef0123456789abcdef01";

// The pictures of a size x size grid: sample pictures of 12000 characters,
// so that four to six picks give at least 16 pieces, as the derivation's
// picks need.
[[nodiscard]] std::vector<std::string> grid_pictures(int size, std::uint64_t seed);

// The pictures at the given places of a grid, in that order.
[[nodiscard]] std::vector<std::string> picks(const std::vector<std::string>& grid, std::initializer_list<int> places);

// A profile lived through the headless driver from an empty start folder to
// its first saved grid, the driver standing in the account's root; a folder
// of stand-in removable volumes, each of its folders one plugged-in drive.
class LoginLife {
public:
    LoginLife(const std::vector<std::string>& grid, int hardware_key);

    [[nodiscard]] HeadlessDriver& driver() { return driver_; }
    [[nodiscard]] Context& context() { return driver_.context(); }
    [[nodiscard]] Storage& storage() { return driver_.context().storage; }

    // One page call with a text argument (or none); the driver's line.
    [[nodiscard]] std::string call(const std::string& command, const std::string& data = "");
    // A login with the pictures picked from the folder's grid.
    [[nodiscard]] std::string login(const std::string& folder, const std::vector<std::string>& picked);
    // The editor's save of a grid: the first one, or a replacement while a
    // change is open.
    [[nodiscard]] std::string save_grid(const std::vector<std::string>& grid, int hardware_key);

    [[nodiscard]] std::filesystem::path account() const;
    [[nodiscard]] std::filesystem::path settings() const { return account() / "dat" / "settings"; }
    [[nodiscard]] std::filesystem::path switch_folder() const { return account() / "dat" / "switch"; }
    [[nodiscard]] Json profile() const;
    void write_profile(const Json& profile) const;

    // Plugs in a drive whose key file holds this account's key.
    void plug_key(const std::string& label, const std::string& key) const;
    void unplug(const std::string& label) const;
    // The entries of the key file on the drive.
    [[nodiscard]] Json key_entries(const std::string& label) const;
    [[nodiscard]] const std::filesystem::path& drives_folder() const { return drives_.path(); }

    // Everything in the account's data folder and on the drives, by full
    // path, as it stands on disk.
    [[nodiscard]] TreeSnapshot files() const;

private:
    TempFolder start_;
    TempFolder drives_;
    HeadlessDriver driver_;
};

// The request text of a login.
[[nodiscard]] std::string login_request(const std::string& folder, const std::vector<std::string>& picked);

// The grid file's text of a grid.
[[nodiscard]] std::string grid_text(const std::vector<std::string>& grid);

// The driver's line for a text answer.
[[nodiscard]] std::string answer_line(const std::string& text);
inline constexpr const char* no_answer_line = R"({"no_answer":true})";

// The text answer of a driver line, parsed: the object answers of a login.
[[nodiscard]] Json parsed_answer(const std::string& line);

// The four slots of the shared login state, in order.
[[nodiscard]] std::vector<std::string> slots_of(Storage& storage);
void fill_slots(Storage& storage, const std::vector<std::string>& values);

}  // namespace tq::testing

/*
 * Takes a fresh account through the headless driver for the kill loop, from an empty base folder
 * to a first save, and keeps the keys its login left. The grid pictures come from a generator
 * seeded by the grid size, so grid_export and login_request, though called separately, build the
 * same pictures. answer_of turns every call into a text answer or an exception, and the page-flow
 * helpers build on it. AccountKeys reads the Storage slots out of one driver so they can be put
 * into the Storage of later drivers.
 */
#include "kill_loop/account.hpp"

#include "core/json_text.hpp"
#include "doubles/folder_drive_listing.hpp"
#include "kill_loop/records.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace tq::kill_loop {
namespace {

// Picture-like texts: base64 characters, 12000 to a picture, so that four
// picks give the login's derivation enough pieces.
constexpr std::size_t picture_length = 12000;
// The login's picks use indices 0, 4, 8 and 2, which need all nine pictures of a grid of this
// size.
constexpr int first_grid_size = 3;

}  // namespace

std::vector<std::string> grid_pictures(int size) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Seeded by the size alone, so every call with the same size gives the same pictures.
    std::mt19937_64 generator(static_cast<std::uint64_t>(size));
    std::vector<std::string> grid(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (std::string& picture : grid)
        for (std::size_t k = 0; k < picture_length; ++k) picture.push_back(alphabet[generator() % 64]);
    return grid;
}

std::string grid_export(int size, bool drive_key) {
    const Json images = Json::array({Json{{"base64Grid", grid_pictures(size)}}});
    return compact(Json{{"size", size}, {"images", images}, {"hardware_key", drive_key ? 1 : 0}});
}

std::string login_request(int size, const std::string& folder) {
    const std::vector<std::string> grid = grid_pictures(size);
    // With size 3 these are three corners and the centre; a smaller grid would index past the end.
    const Json picked = Json::array({grid[0], grid[4], grid[8], grid[2]});
    return compact(Json{{"folder", folder}, {"pass", picked}});
}

std::string key_drive_selection() {
    // The drive name is "D:" followed by the label; prepare_account first makes a folder with that
    // label under the drives folder.
    return compact(Json{{"selected", Json::array({std::string("D:") + key_drive_label})}});
}

PlatformServices services_with_drives(const std::filesystem::path& drives) {
    PlatformServices services = system_services();
    // An empty path keeps the system drive listing.
    if (!drives.empty()) services.drives = std::make_shared<FolderDriveListing>(drives);
    return services;
}

void AccountKeys::take_from(Storage& storage) {
    // Reads every slot, indices 0 to 3, over what was kept before.
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) *slots_[slot] = get_slot(slot, storage);
}

void AccountKeys::fill(Storage& storage) const {
    // Writes the slots back under the same indices take_from read them from.
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) set_slot(slot, slots_[slot].copy(), storage);
}

std::filesystem::path account_data(const std::filesystem::path& base) {
    // For example, base /b gives /b/dat/accounts/<account_id>/dat.
    return base / "dat" / "accounts" / account_id / "dat";
}

std::filesystem::path settings_folder(const std::filesystem::path& base) { return account_data(base) / "settings"; }

std::filesystem::path backup_folder(const std::filesystem::path& base) { return account_data(base) / "back_file"; }

std::string answer_of(HeadlessDriver& driver, const std::string& command, const std::string& data) {
    Json call = {{"cmd", command}};
    // Empty data leaves args out, so the call carries no arguments.
    if (!data.empty()) call["args"] = {{"data", data}};
    const Json output = read_json_text(driver.run_line(compact(call)));
    // Anything but a text answer, such as a rejection, no_answer or invalid_line, becomes an
    // exception that quotes the whole output line.
    if (!output.contains("answer") || !output["answer"].is_string())
        throw std::runtime_error(command + " gave " + compact(output));
    return output["answer"].get<std::string>();
}

void expect_answer(HeadlessDriver& driver, const std::string& command, const std::string& data,
                   const std::string& expected) {
    const std::string answer = answer_of(driver, command, data);
    if (answer != expected) throw std::runtime_error(command + " answered " + answer + ", not " + expected);
}

void enter_account(HeadlessDriver& driver) {
    expect_answer(driver, "root_set", "", "set");
    expect_answer(driver, "initial_startup_profile", "", "set");
    (void)answer_of(driver, "load_profile");
    expect_answer(driver, "select_profile", account_id, "success");
}

void prepare_account(const FolderLock& lock, AccountKeys& keys, const std::filesystem::path& drives) {
    // A drives folder means the account also gets a key on a drive.
    const bool drive_key = !drives.empty();
    // The driver shares the loop's lock instead of taking its own.
    HeadlessDriver driver(lock->folder(), services_with_drives(drives), command_table, {}, lock);
    expect_answer(driver, "root_set", "", "set");
    expect_answer(driver, "initial_startup_profile", "", "set");
    // A chooser list holding only this account, which select_profile then picks.
    const Json list = {{"accounts", Json::array({{{"name", "Ada"}, {"image", ""}, {"id", account_id}}})}};
    expect_answer(driver, "change_profile", compact(list), "success");
    expect_answer(driver, "select_profile", account_id, "success");
    // The answer must be new, since nothing has been saved yet.
    expect_answer(driver, "initial_startup", "", "new");
    expect_answer(driver, "profile_export_image", grid_export(first_grid_size, drive_key), "success");
    if (drive_key) {
        // The key drive folder must exist before usb_str_setup, because the folder listing reads
        // the drives folder afresh at every call.
        std::filesystem::create_directories(drives / key_drive_label);
        expect_answer(driver, "usb_str_setup", key_drive_selection(), "success");
    }
    const Json first_login =
        read_json_text(answer_of(driver, "pass_gen_one", login_request(first_grid_size, "settings")));
    // The login answers with JSON text; any mode other than FIRST stops the preparation.
    if (first_login.value("mode", "") != "FIRST") throw std::runtime_error("the first login did not open the vault");
    expect_answer(driver, "save_user_data", saved_record({.id = 0, .entries = small_record_entries}), "success");
    // The keys are taken after the save, from this driver's storage.
    keys.take_from(driver.context().storage);
}

}  // namespace tq::kill_loop

/*
 * Drives one account from an empty start folder through its first saved grid using the headless
 * driver, then lets tests reach its files, profile, drive folders and shared login slots. The
 * constructor issues a fixed sequence of page calls through call(). At the first answer that
 * differs, expect_line throws std::runtime_error naming the step. Each call wraps a command and an
 * optional text into one compact JSON line for the driver. The free helpers build request texts
 * and read answers back; a login's answer is JSON carried inside a JSON string.
 */
#include "login_life.hpp"

#include "core/files.hpp"
#include "doubles/folder_drive_listing.hpp"
#include "drives/key_file.hpp"
#include "login_samples.hpp"
#include "support/file_writing.hpp"
#include "support/test_services.hpp"

#include <stdexcept>

namespace tq::testing {
namespace {

constexpr std::size_t picture_length = 12000;

// Random draws come from a counting source and the clock is fixed at its epoch, so repeated runs
// see the same values; the drives are the subfolders of the given folder.
PlatformServices life_services(const std::filesystem::path& drives) {
    return PlatformServices{
        .random = std::make_shared<CountingRandomSource>(),
        .clock = std::make_shared<FixedClock>(std::chrono::system_clock::time_point{}),
        .drives = std::make_shared<FolderDriveListing>(drives),
    };
}

void expect_line(const std::string& line, const std::string& expected, const std::string& step) {
    if (line != expected) throw std::runtime_error(step + " gave " + line);
}

}  // namespace

std::vector<std::string> grid_pictures(int size, std::uint64_t seed) {
    std::vector<std::string> grid;
    // Each cell gets its own seed, seed*1000+cell: seed 7 and cell 4 give 7004, so cells stay
    // distinct while the grid has at most 1000 cells.
    for (int cell = 0; cell < size * size; ++cell) grid.push_back(sample_picture(picture_length, seed * 1000 + cell));
    return grid;
}

std::vector<std::string> picks(const std::vector<std::string>& grid, std::initializer_list<int> places) {
    std::vector<std::string> picked;
    // at() throws std::out_of_range for a place outside the grid rather than reading past its end.
    for (int place : places) picked.push_back(grid.at(static_cast<std::size_t>(place)));
    return picked;
}

LoginLife::LoginLife(const std::vector<std::string>& grid, int hardware_key)
    : driver_(start_.path(), life_services(drives_.path())) {
    expect_line(call("root_set"), answer_line("set"), "root_set");
    expect_line(call("initial_startup_profile"), answer_line("set"), "initial_startup_profile");
    const Json list = {{"accounts", Json::array({{{"name", "Ada"}, {"image", ""}, {"id", life_account_id}}})}};
    expect_line(call("change_profile", compact(list)), answer_line("success"), "change_profile");
    expect_line(call("select_profile", life_account_id), answer_line("success"), "select_profile");
    expect_line(call("initial_startup"), answer_line("new"), "initial_startup");
    expect_line(save_grid(grid, hardware_key), answer_line("success"), "profile_export_image");
}

std::string LoginLife::call(const std::string& command, const std::string& data) {
    Json line = {{"cmd", command}};
    // An empty data string sends no args object at all, so an empty text argument cannot be sent.
    if (!data.empty()) line["args"] = {{"data", data}};
    return driver_.run_line(compact(line));
}

std::string LoginLife::login(const std::string& folder, const std::vector<std::string>& picked) {
    return call("pass_gen_one", login_request(folder, picked));
}

std::string LoginLife::save_grid(const std::vector<std::string>& grid, int hardware_key) {
    // size becomes the smallest side whose square holds every picture: 9 pictures give 3, and 10
    // give 4.
    int size = 0;
    while (static_cast<std::size_t>(size * size) < grid.size()) ++size;
    const Json grid_export = {
        {"size", size}, {"images", Json::array({read_json_text(grid_text(grid))})}, {"hardware_key", hardware_key}};
    return call("profile_export_image", compact(grid_export));
}

std::filesystem::path LoginLife::account() const { return start_.path() / "dat" / "accounts" / life_account_id; }

Json LoginLife::profile() const { return read_json_text(read_record(settings() / "profile.json")); }

void LoginLife::write_profile(const Json& profile) const {
    replace_record(settings() / "profile.json", compact(profile));
}

void LoginLife::plug_key(const std::string& label, const std::string& key) const {
    std::filesystem::create_directory(drives_.path() / label);
    const Json key_file = {{"accounts", Json::array({{{"id", life_account_id}, {"key", key}}})}};
    write_whole_file(drives_.path() / label / key_file_suffix, compact(key_file));
}

void LoginLife::unplug(const std::string& label) const { std::filesystem::remove_all(drives_.path() / label); }

Json LoginLife::key_entries(const std::string& label) const {
    return read_json_text(read_record(drives_.path() / label / key_file_suffix)).at("accounts");
}

TreeSnapshot LoginLife::files() const {
    TreeSnapshot found;
    // Keys are full paths, so entries from the data folder and the drives folder never overwrite
    // one another.
    for (const auto& folder : {account() / "dat", drives_.path()})
        for (auto& [name, content] : tree_snapshot(folder)) found[(folder / name).string()] = std::move(content);
    return found;
}

std::string login_request(const std::string& folder, const std::vector<std::string>& picked) {
    return compact(Json{{"folder", folder}, {"pass", picked}});
}

std::string grid_text(const std::vector<std::string>& grid) { return compact(Json{{"base64Grid", grid}}); }

std::string answer_line(const std::string& text) { return compact(Json{{"answer", text}}); }

Json parsed_answer(const std::string& line) {
    const Json output = read_json_text(line);
    if (!output.contains("answer") || !output["answer"].is_string())
        throw std::runtime_error("no text answer: " + line);
    // The answer field is itself JSON text, so it is parsed a second time.
    return read_json_text(output["answer"].get<std::string>());
}

std::vector<std::string> slots_of(Storage& storage) {
    std::vector<std::string> values;
    // Slots run from 0 through login_state_slot inclusive.
    for (std::size_t slot = 0; slot <= login_state_slot; ++slot) values.push_back(get_slot(slot, storage));
    return values;
}

void fill_slots(Storage& storage, const std::vector<std::string>& values) {
    // values.at throws if fewer values are given than there are slots.
    for (std::size_t slot = 0; slot <= login_state_slot; ++slot) set_slot(slot, values.at(slot), storage);
}

}  // namespace tq::testing

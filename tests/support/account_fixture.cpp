/*
 * Builds a throwaway data tree for account tests and runs commands over it through a headless
 * driver with a fixed clock and a counting random source, so outputs repeat from run to run. The
 * constructor lays out index_root, dat/accounts and dat/index.json, then starts the driver in
 * index_root. add_account creates an account's folders and files, and enter_account restarts the
 * driver inside that account's root. call sends one compact JSON command line and returns the
 * driver's reply. Each start_in replaces the driver, so state held by the previous one is dropped.
 */
#include "support/account_fixture.hpp"

#include "core/files.hpp"
#include "data/account_records.hpp"
#include "support/file_writing.hpp"
#include "support/test_services.hpp"
#include "support/tree_snapshot.hpp"

#include <algorithm>

namespace tq::testing {

std::chrono::system_clock::time_point fixed_moment() {
    using namespace std::chrono;
    // A fixed instant with a millisecond part, so every run sees the same clock reading.
    return sys_days{year{2024} / 1 / 2} + hours{3} + minutes{4} + seconds{5} + milliseconds{120};
}

PlatformServices fixed_services() {
    // The braced values fill PlatformServices in member order: random source first, then clock.
    return {std::make_shared<CountingRandomSource>(), std::make_shared<FixedClock>(fixed_moment())};
}

std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator order is unspecified, so sorting makes the result comparable between
    // runs.
    std::sort(names.begin(), names.end());
    return names;
}

AccountFixture::AccountFixture(const std::string& profile_list) {
    std::filesystem::create_directories(path("index_root"));
    std::filesystem::create_directories(path("dat/accounts"));
    write("dat/index.json", profile_list);
    start_in("index_root");
}

void AccountFixture::write(const std::string& relative, const std::string& text) const {
    write_whole_file(path(relative), text);
}

std::string AccountFixture::read(const std::string& relative) const { return read_record(path(relative)); }

bool AccountFixture::exists(const std::string& relative) const { return !is_missing(path(relative)); }

std::string AccountFixture::listing() const {
    std::string text;
    // One name per line, in the order tree_entries returns them.
    for (const TreeEntry& entry : tree_entries(base())) text += entry.name + "\n";
    return text;
}

std::string AccountFixture::profile_text() const { return read_record(profile_path()); }

std::string AccountFixture::credentials_text() const { return read_record(credentials_path()); }

Json AccountFixture::profile() const { return read_json_text(profile_text()); }

void AccountFixture::write_profile(const std::string& text) const { write_whole_file(profile_path(), text); }

void AccountFixture::add_account(const std::string& id, const std::string& profile) const {
    std::filesystem::create_directories(root(id));
    std::filesystem::create_directories(settings(id));
    write_whole_file(settings(id) / "profile.json", profile);
    // Every added account starts with the same template_vault credentials.
    write_whole_file(settings(id) / "credentials.json", template_vault);
}

void AccountFixture::enter_account(const std::string& id) {
    std::filesystem::create_directories(root(id));
    start_in("dat/accounts/" + id + "/root");
}

void AccountFixture::enter_account_with_grid() {
    enter_account();
    write_account_defaults(context());
    write_whole_file(settings() / "4matrix.json", R"({"images":[]})");
}

void AccountFixture::start_in(const std::string& relative) {
    // The old driver is destroyed before the new one is built, so two never exist at once.
    driver_.reset();
    driver_ = std::make_unique<HeadlessDriver>(path(relative), fixed_services());
    context().working_directory.set_base_folder(base());
}

std::string AccountFixture::call(const std::string& command, const std::string& data) {
    // The data argument is always sent as a string under args.data.
    const Json line = {{"cmd", command}, {"args", {{"data", data}}}};
    return driver_->run_line(compact(line));
}

// Only the id varies; every other field is a fixed value.
Json sample_profile(const std::string& id) {
    return Json::parse(R"({"id":")" + id +
                       R"(","name":"Ann","image":"data:a","account":false,"config":false,)"
                       R"("theme":1,"grid":0,"set":false,"set_new_pass":false,"sa":"5a","sat":"5b","iv":"0",)"
                       R"("tag":"0","len":0,"mask_one":"11","mask_two":"22","hardware_key":0,"usb_path":"",)"
                       R"("extensionVer":0})");
}

// Compact text, in the same form as the string call returns, so the two can be compared.
std::string answer(const std::string& text) { return compact(Json{{"answer", text}}); }

}  // namespace tq::testing

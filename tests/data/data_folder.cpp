/*
 * Builds a temporary data tree and drives a HeadlessDriver against it for tests. The constructor
 * lays out index_root, dat/accounts and an empty account index, then starts the driver in
 * index_root. call forwards a command to driver_ and returns its raw reply, and listing gives a
 * sorted text view of the tree for comparing before and after.
 */
#include "data_folder.hpp"

#include "core/files.hpp"

#include <algorithm>
#include <vector>

namespace tq::testing {

DataFolder::DataFolder() {
    std::filesystem::create_directories(path("index_root"));
    std::filesystem::create_directories(path("dat/accounts"));
    write("dat/index.json", R"({"accounts":[]})");
    start_in("index_root");
}

void DataFolder::write(const std::string& relative, const std::string& text) const {
    write_whole_file(path(relative), text);
}

std::string DataFolder::read(const std::string& relative) const { return read_whole_file(path(relative)); }

bool DataFolder::exists(const std::string& relative) const { return !is_missing(path(relative)); }

// Creates the account's root and settings folders and stores record verbatim as profile.json;
// dat/index.json is left untouched.
void DataFolder::add_account(const std::string& id, const std::string& record) const {
    const std::string account = "dat/accounts/" + id;
    std::filesystem::create_directories(path(account + "/root"));
    std::filesystem::create_directories(path(account + "/dat/settings"));
    write(account + "/dat/settings/profile.json", record);
}

void DataFolder::start_in(const std::string& relative) {
    driver_.reset();
    // Replaces the driver so later calls run from this folder.
    driver_ = std::make_unique<HeadlessDriver>(path(relative), system_services());
}

std::string DataFolder::call(const std::string& command, const std::string& data) {
    // Wraps the command as {"cmd":…, "args":{"data":…}} and sends it compacted as a single line.
    const Json line = {{"cmd", command}, {"args", {{"data", data}}}};
    return driver_->run_line(compact(line));
}

std::string DataFolder::listing() const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base_.path()))
        paths.push_back(entry.path().lexically_relative(base_.path()).string());
    // Sorting makes the listing independent of directory iteration order; each path ends with a
    // newline, and an empty tree gives an empty string.
    std::sort(paths.begin(), paths.end());
    std::string text;
    for (const auto& entry : paths) text += entry + "\n";
    return text;
}

// A complete profile record in which only id varies.
Json sample_profile(const std::string& id) {
    return Json::parse(R"({"id":")" + id +
                       R"(","name":"Ann","image":"data:a","account":false,"config":false,)"
                       R"("theme":1,"grid":0,"set":false,"set_new_pass":false,"sa":"5a","sat":"5b","iv":"0",)"
                       R"("tag":"0","len":0,"mask_one":"11","mask_two":"22","hardware_key":0,"usb_path":"",)"
                       R"("extensionVer":0})");
}

// The reply the driver gives for text, e.g. answer("fail") is the compact form of
// {"answer":"fail"}.
std::string answer(const std::string& text) { return compact(Json{{"answer", text}}); }

}  // namespace tq::testing

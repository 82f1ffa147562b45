/*
 * Builds the tree that imports run against. The profile list names another account before the
 * current one. The constructor enters that account and writes its default records, then rewrites
 * its profile with account and config set and a grid of 4, and adds a 4 x 4 grid file and an old
 * back-up. The snapshots are taken after all of this, so tests compare against the prepared state.
 * The archived_* helpers give the settings an archive would bring.
 */
#include "support/import_tree.hpp"

#include "core/files.hpp"
#include "data/account_records.hpp"
#include "support/file_writing.hpp"

namespace tq::testing {
namespace {

std::string listed_profiles() {
    return R"({"accounts":[{"name":"Other","image":"data:other","id":)"
           R"("1111111111111111111111111111111111111111111111111111111111111111"},)"
           R"({"name":"Old","image":"data:old","id":")" +
           account_id + R"("}]})";
}

}  // namespace

Json archived_profile(const std::string& id) {
    Json profile = Json::parse(R"({"id":"","name":"New","image":"data:new","account":true,"config":true,"theme":0,)"
                               R"("grid":5,"set":true,"set_new_pass":false,"sa":"5a","sat":"5b","iv":"1","tag":"ab",)"
                               R"("len":9,"mask_one":"11","mask_two":"22","hardware_key":0,"usb_path":"",)"
                               R"("extensionVer":3})");
    // The id is set after parsing, so one template serves any account.
    profile["id"] = id;
    return profile;
}

SettingsFiles archived_settings(const std::string& id) {
    return {{"profile.json", compact(archived_profile(id))},
            {"credentials.json", R"({"vault":"sealed"})"},
            {"temp.json", "{}"},
            {"imageBank.json", R"({"images":["new"]})"},
            {"5matrix.json", R"({"grid":"new"})"}};
}

SettingsFiles numbered_settings(int number) {
    SettingsFiles files = archived_settings(account_id);
    // Only the picture bank changes; every other file is the one archived_settings gives for the
    // current account.
    files["imageBank.json"] = R"({"images":[")" + std::to_string(number) + R"("]})";
    return files;
}

ImportTree::ImportTree() : AccountFixture(listed_profiles()) {
    enter_account();
    write_account_defaults(context());
    // The default profile is read back and changed, not replaced, so every other key keeps the
    // value the defaults wrote.
    Json profile = read_json_text(read_record(settings() / "profile.json"));
    profile["account"] = true;
    profile["config"] = true;
    profile["grid"] = 4;
    write_whole_file(settings() / "profile.json", compact(profile));
    write_whole_file(settings() / "4matrix.json", R"({"grid":"old"})");
    write_whole_file(backups() / "20240101000000UTC.tar.gz", "an old back-up");
    old_settings = settings_snapshot();
    old_backups = tree_snapshot(backups());
}

std::filesystem::path ImportTree::write_archive(const std::string& fixture,
                                                const std::vector<TarEntry>& entries) const {
    // The archive goes straight into the base folder, beside dat, not inside the account.
    auto path = base() / fixture;
    write_tar_gz(path, entries);
    return path;
}

Json ImportTree::profile_list() const { return read_json_text(read_record(base() / "dat" / "index.json")); }

}  // namespace tq::testing

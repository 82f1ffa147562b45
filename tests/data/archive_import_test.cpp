/*
 * Tests account_import, which takes the path of a gzip-compressed tar of an account's settings and
 * either answers "success" or "fail" or throws. ImportTree supplies a base with a profile list,
 * the current account's settings and backups, and snapshots of the whole tree. Each test can thus
 * check that a refusal changes nothing and leaves the working directory at the account's root.
 * Parameterized suites cover archives refused with "fail", imports of another account that stop
 * before writing, and hostile entries that are skipped while the valid settings are still taken.
 * Further tests probe the record size limit, many keys, unreadable archives, a FIFO and a leftover
 * unpack area.
 */
#include "data/archive_import.hpp"

#include "archive/archive_limits.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "support/file_writing.hpp"
#include "support/import_tree.hpp"
#include "support/temp_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::account_id;
using testing::archived_settings;
using testing::file_entries;
using testing::file_entry;
using testing::ImportTree;
using testing::other_account_id;
using testing::SettingsFiles;
using testing::TarEntry;
using testing::tree_snapshot;
using Entries = std::vector<TarEntry>;

class ArchiveImportTest : public ::testing::Test {
protected:
    // Passes the path as text; a relative one is taken from the working directory, which starts at
    // the account's root.
    [[nodiscard]] std::string import(const fs::path& archive) { return account_import(archive.string(), context()); }
    [[nodiscard]] Context& context() { return tree.context(); }
    [[nodiscard]] const fs::path& working_directory() { return context().working_directory.current(); }
    // The unpack area is the account's dat/temp folder, and finding it after an import means it
    // was not cleared.
    [[nodiscard]] bool unpack_area_left() const { return fs::exists(tree.account() / "dat" / "temp"); }

    ImportTree tree;
};

TEST_F(ArchiveImportTest, ADashNamesNoArchiveAndTouchesNothing) {
    const auto before = tree.whole_snapshot();
    // A lone dash names no archive: the answer is fail before anything is read, and even the
    // working directory stays where it was.
    EXPECT_EQ(account_import("-", context()), "fail");
    EXPECT_EQ(tree.whole_snapshot(), before);
    EXPECT_EQ(working_directory(), tree.root());
}

// Archives the import refuses with "fail", leaving everything as it was.
struct RefusedCase {
    const char* fixture;
    // Built when the test runs, then written into the named archive.
    std::function<Entries()> entries;
};

// Lets gtest print a case by its fixture name.
void PrintTo(const RefusedCase& item, std::ostream* out) { *out << item.fixture; }

class RefusedImportTest : public ArchiveImportTest, public ::testing::WithParamInterface<RefusedCase> {};

// Starts from the account's archived settings and swaps in the given profile, written compact.
SettingsFiles settings_with_profile(const Json& profile) {
    SettingsFiles files = archived_settings(account_id);
    files["profile.json"] = compact(profile);
    return files;
}

// Applies one change to the archived profile and returns the archive entries of the settings
// holding it.
Entries profile_changed(const std::function<void(Json&)>& change) {
    Json profile = testing::archived_profile(account_id);
    change(profile);
    return file_entries(settings_with_profile(profile));
}

// A refused archive gets fail, leaves the whole base as it was, and keeps the working directory at
// the root, so no unpack area remains either.
TEST_P(RefusedImportTest, AnswersFailAndLeavesNoUnpackArea) {
    const auto archive = tree.write_archive(GetParam().fixture, GetParam().entries());
    const auto before = tree.whole_snapshot();
    EXPECT_EQ(import(archive), "fail");
    EXPECT_EQ(tree.whole_snapshot(), before);
    EXPECT_EQ(working_directory(), tree.root());
}

// Refused cases: a settings record missing, no entries at all, and a profile whose account flag is
// false. Others give an id that is not exactly the account's lowercase id, whether uppercase, a
// path, too short or a number, or give records only as symlinks.
INSTANTIATE_TEST_SUITE_P(
    RefusedArchives, RefusedImportTest,
    ::testing::Values(RefusedCase{"archive_without_temp_json.tar.gz",
                                  [] {
                                      // Drops temp.json, so the settings lack one of their
                                      // records.
                                      SettingsFiles files = archived_settings(account_id);
                                      files.erase("temp.json");
                                      return file_entries(files);
                                  }},
                      RefusedCase{"archive_without_entries.tar.gz", [] { return Entries{}; }},
                      RefusedCase{"archive_with_account_false.tar.gz",
                                  [] { return profile_changed([](Json& profile) { profile["account"] = false; }); }},
                      RefusedCase{"archive_with_uppercase_id.tar.gz",
                                  [] {
                                      return profile_changed([](Json& profile) {
                                          profile["id"] =
                                              "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef";
                                      });
                                  }},
                      RefusedCase{"archive_with_path_as_id.tar.gz",
                                  [] { return profile_changed([](Json& profile) { profile["id"] = "..\\x"; }); }},
                      RefusedCase{
                          "archive_with_short_id.tar.gz",
                          [] { return profile_changed([](Json& profile) { profile["id"] = account_id.substr(1); }); }},
                      RefusedCase{"archive_with_number_as_id.tar.gz",
                                  [] { return profile_changed([](Json& profile) { profile["id"] = 7; }); }},
                      RefusedCase{"archive_with_records_only_as_links.tar.gz",
                                  [] {
                                      // Every record is present only as a symlink to a file
                                      // outside the archive.
                                      Entries entries;
                                      for (const auto& [name, data] : archived_settings(account_id))
                                          entries.push_back(testing::link_entry(name, "/etc/hostname"));
                                      return entries;
                                  }}),
    [](const auto& info) {
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

// A profile with no account key at all passes, unlike one whose account is false, and the settings
// become exactly the archive's.
TEST_F(ArchiveImportTest, AProfileWithoutAccountKeyIsAccepted) {
    Json profile = testing::archived_profile(account_id);
    ordered_remove(profile, "account");
    const SettingsFiles files = settings_with_profile(profile);
    EXPECT_EQ(import(tree.write_archive("archive_without_account_key.tar.gz", file_entries(files))), "success");
    EXPECT_EQ(tree.settings_snapshot(), files);
}

// profile.json is parsed whole, so an archive may hold one only up to the
// small-record limit: one byte more is refused before it is unpacked, let
// alone parsed, however little of the archive it takes.
TEST_F(ArchiveImportTest, AProfileAtTheSmallRecordLimitImportsAndOneByteMoreIsRefusedUnread) {
    const std::uint64_t limit = ArchiveLimits{}.largest_small_record;
    Json profile = testing::archived_profile(account_id);
    // Padding is added empty first so its cost is counted. With the limit L and the compact length
    // n at that point, padding of L - n characters makes the record exactly L bytes.
    profile["padding"] = "";
    profile["padding"] = std::string(limit - compact(profile).size(), 'p');
    const SettingsFiles files = settings_with_profile(profile);
    ASSERT_EQ(files.at("profile.json").size(), limit);
    EXPECT_EQ(import(tree.write_archive("archive_with_profile_at_limit.tar.gz", file_entries(files))), "success");
    EXPECT_EQ(tree.settings_snapshot(), files);

    // The successful import left the working directory at the base, so it is set back to the root
    // before the second attempt.
    tree.context().working_directory.move_to(tree.root());
    profile["padding"].get_ref<std::string&>().push_back('p');
    const auto archive =
        tree.write_archive("archive_with_oversized_profile.tar.gz", file_entries(settings_with_profile(profile)));
    // One more character makes the record L + 1 bytes while the archive stays under 1 MiB, so the
    // refusal comes from the record limit, not the archive size.
    EXPECT_LT(fs::file_size(archive), std::uintmax_t{1} << 20);
    const auto before = tree.whole_snapshot();
    // This refusal throws UnreadableArchive instead of answering fail, and nothing in the base
    // changes.
    EXPECT_THROW(static_cast<void>(import(archive)), UnreadableArchive);
    EXPECT_EQ(tree.whole_snapshot(), before);
    EXPECT_EQ(working_directory(), tree.root());
}

// An object of many keys reads in time that grows with their count
// (bench/json_text.cpp measures it), and keeps its keys as they came.
TEST_F(ArchiveImportTest, AProfileOfManyKeysImports) {
    // Built as text: setting keys one by one would itself take time of the
    // square of their count.
    std::string text = compact(testing::archived_profile(account_id));
    // Drops the closing brace so the keys k0 to k159999 can be appended before it is put back.
    text.pop_back();
    for (int n = 0; n < 160'000; ++n) text += ",\"k" + std::to_string(n) + "\":" + std::to_string(n);
    SettingsFiles files = archived_settings(account_id);
    files["profile.json"] = text + "}";
    EXPECT_EQ(import(tree.write_archive("archive_with_many_keys.tar.gz", file_entries(files))), "success");
    // The profile arrives byte for byte, keys in the order they were written.
    EXPECT_EQ(tree.settings_snapshot(), files);
}

TEST_F(ArchiveImportTest, TheSameAccountGetsExactlyTheArchiveSettingsAndKeepsItsBackups) {
    const auto archive =
        tree.write_archive("archive_of_same_account.tar.gz", file_entries(archived_settings(account_id)));
    const Json list_before = tree.profile_list();
    // A relative path is taken from the account's root.
    EXPECT_EQ(account_import("../../../../archive_of_same_account.tar.gz", context()), "success");
    EXPECT_EQ(tree.settings_snapshot(), archived_settings(account_id));
    // Importing the same account replaces only the settings. The backups and the profile list keep
    // their contents, and the working directory ends at the base.
    EXPECT_EQ(tree_snapshot(tree.backups()), tree.old_backups);
    EXPECT_EQ(tree.profile_list(), list_before);
    EXPECT_FALSE(unpack_area_left());
    EXPECT_EQ(working_directory(), tree.base());
    // The archive itself stays where it was.
    EXPECT_TRUE(fs::exists(archive));
}

// An archive of another account moves the current account's backups into the other account's
// folder. The current account is left with only an empty root.
TEST_F(ArchiveImportTest, AnotherAccountTakesOverTheListEntryAndTheBackups) {
    const auto archive =
        tree.write_archive("archive_of_other_account.tar.gz", file_entries(archived_settings(other_account_id)));
    EXPECT_EQ(import(archive), "success");

    // The current account's list entry is taken over by the imported account, with the name and
    // image from its archived profile. The entry before it is unchanged.
    EXPECT_EQ(compact(tree.profile_list()), R"({"accounts":[{"name":"Other","image":"data:other","id":)"
                                            R"("1111111111111111111111111111111111111111111111111111111111111111"},)"
                                            R"({"name":"New","image":"data:new","id":")" +
                                                other_account_id + R"("}]})");
    const fs::path other = tree.base() / "dat" / "accounts" / other_account_id;
    EXPECT_EQ(testing::folder_names(other), (std::vector<std::string>{"dat", "root"}));
    EXPECT_TRUE(fs::is_empty(other / "root"));
    EXPECT_EQ(testing::folder_names(other / "dat"), (std::vector<std::string>{"back_file", "settings"}));
    EXPECT_EQ(tree_snapshot(other / "dat" / "settings"), archived_settings(other_account_id));
    EXPECT_EQ(tree_snapshot(other / "dat" / "back_file"), tree.old_backups);
    EXPECT_EQ(testing::folder_names(tree.account()), std::vector<std::string>{"root"});
    EXPECT_TRUE(fs::is_empty(tree.root()));
    EXPECT_EQ(working_directory(), tree.base());
}

// An account folder that already exists but holds only root is filled in rather than refused.
TEST_F(ArchiveImportTest, AnotherAccountWhoseFolderHoldsOnlyItsRootIsFilledIn) {
    const fs::path other = tree.base() / "dat" / "accounts" / other_account_id;
    fs::create_directories(other / "root");
    const auto archive =
        tree.write_archive("archive_of_erased_account.tar.gz", file_entries(archived_settings(other_account_id)));
    EXPECT_EQ(import(archive), "success");
    EXPECT_EQ(tree_snapshot(other / "dat" / "settings"), archived_settings(other_account_id));
    EXPECT_EQ(testing::folder_names(other), (std::vector<std::string>{"dat", "root"}));
}

// When the current account has no entry in the list, the list keeps its text byte for byte, yet
// the settings still move away.
TEST_F(ArchiveImportTest, AnotherAccountUnlistedHereLeavesTheListAsItWas) {
    const std::string list = R"({"accounts":[{"name":"Only","image":"","id":"22"}]})";
    write_whole_file(tree.base() / "dat" / "index.json", list);
    const auto archive =
        tree.write_archive("archive_of_other_account.tar.gz", file_entries(archived_settings(other_account_id)));
    EXPECT_EQ(import(archive), "success");
    EXPECT_EQ(read_record(tree.base() / "dat" / "index.json"), list);
    EXPECT_EQ(testing::folder_names(tree.account()), std::vector<std::string>{"root"});
}

// Imports of another account that end without an answer before anything
// on disk changes.
struct StoppedCase {
    const char* name;
    // Changes the tree before the archive is written; settings gives the archive's records.
    std::function<void(const ImportTree&)> prepare;
    std::function<SettingsFiles()> settings;
};

void PrintTo(const StoppedCase& item, std::ostream* out) { *out << item.name; }

class StoppedImportTest : public ArchiveImportTest, public ::testing::WithParamInterface<StoppedCase> {};

TEST_P(StoppedImportTest, EndsWithoutAnswerAndChangesNothing) {
    GetParam().prepare(tree);
    const auto archive = tree.write_archive("archive.tar.gz", file_entries(GetParam().settings()));
    const auto before = tree.whole_snapshot();
    // These imports throw CommandFailure instead of answering, and the checks that stop them come
    // before any change on disk.
    EXPECT_THROW(static_cast<void>(import(archive)), CommandFailure);
    EXPECT_EQ(tree.whole_snapshot(), before);
    EXPECT_EQ(working_directory(), tree.root());
}

SettingsFiles other_settings() { return archived_settings(other_account_id); }

// Stopping cases: the other account's folder already holds a profile, the archived name is not
// text, an earlier list entry lacks an id, or the list has no accounts key.
INSTANTIATE_TEST_SUITE_P(OtherAccount, StoppedImportTest,
                         ::testing::Values(StoppedCase{"FolderAlreadyHoldingItsProfile",
                                                       [](const ImportTree& tree) {
                                                           const fs::path settings = tree.base() / "dat" / "accounts" /
                                                                                     other_account_id / "dat/settings";
                                                           fs::create_directories(settings);
                                                           write_whole_file(settings / "profile.json", "{}");
                                                       },
                                                       other_settings},
                                           StoppedCase{"ProfileWithoutTextName", [](const ImportTree&) {},
                                                       [] {
                                                           SettingsFiles files = other_settings();
                                                           Json profile = testing::archived_profile(other_account_id);
                                                           profile["name"] = 5;
                                                           files["profile.json"] = compact(profile);
                                                           return files;
                                                       }},
                                           StoppedCase{"ListEntryWithoutIdBeforeTheMatch",
                                                       [](const ImportTree& tree) {
                                                           write_whole_file(tree.base() / "dat" / "index.json",
                                                                            R"({"accounts":[{"name":"x"},{"id":")" +
                                                                                account_id + "\"}]}");
                                                       },
                                                       other_settings},
                                           StoppedCase{"ListWithoutAccounts",
                                                       [](const ImportTree& tree) {
                                                           write_whole_file(tree.base() / "dat" / "index.json", "{}");
                                                       },
                                                       other_settings}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hostile archives that still hold a valid settings folder once their bad
// entries are skipped: the settings are replaced whole by the valid part.
struct HostileCase {
    const char* fixture;
    std::function<Entries(const fs::path& outside)> bad_entries;
};

void PrintTo(const HostileCase& item, std::ostream* out) { *out << item.fixture; }

class HostileImportTest : public ArchiveImportTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    // Places a canary file outside the account, so any entry that wrote or linked through to it
    // would show up in outside_data.
    void SetUp() override {
        fs::create_directory(outside);
        write_whole_file(outside / "canary.json", "canary");
    }
    // Everything but the account's data folder.
    [[nodiscard]] testing::TreeSnapshot outside_data() const {
        // Everything in the base except the account's data folder, which the import is expected to
        // change.
        return testing::without(tree.whole_snapshot(), "dat/accounts/" + account_id + "/dat");
    }
    fs::path outside = tree.base() / "outside";
};

TEST_P(HostileImportTest, SkipsTheBadEntriesAndReplacesTheSettingsWhole) {
    Entries entries = GetParam().bad_entries(outside);
    const Entries valid = file_entries(archived_settings(account_id));
    // The bad entries come first, so the valid settings after them must still be unpacked.
    entries.insert(entries.end(), valid.begin(), valid.end());
    const auto archive = tree.write_archive(GetParam().fixture, entries);
    const auto before = outside_data();

    EXPECT_EQ(import(archive), "success");
    EXPECT_EQ(outside_data(), before);
    EXPECT_EQ(tree.settings_snapshot(), archived_settings(account_id));
    EXPECT_EQ(tree_snapshot(tree.backups()), tree.old_backups);
    EXPECT_FALSE(unpack_area_left());
}

// Bad entries: names that climb with "..", a symlink and a hard link pointing at the canary, and a
// character device and a FIFO.
INSTANTIATE_TEST_SUITE_P(
    HostileArchives, HostileImportTest,
    ::testing::Values(
        HostileCase{"archive_with_parent_step.tar.gz",
                    [](const fs::path&) {
                        return Entries{file_entry("../back_file/planted.tar.gz", "x"),
                                       file_entry("../../../../index.json", "{}")};
                    }},
        HostileCase{"archive_with_symlink_to_outside_file.tar.gz",
                    [](const fs::path& outside) {
                        return Entries{testing::link_entry("4matrix.json", (outside / "canary.json").string())};
                    }},
        HostileCase{"archive_with_hard_link_to_outside_file.tar.gz",
                    [](const fs::path& outside) {
                        return Entries{testing::link_entry("imageBank.json", (outside / "canary.json").string(), true)};
                    }},
        HostileCase{"archive_with_device_and_fifo.tar.gz",
                    [](const fs::path&) {
                        return Entries{testing::special_entry("tty", S_IFCHR), testing::special_entry("pipe", S_IFIFO)};
                    }}),
    [](const auto& info) {
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

// An absolute entry name lands under the settings by its relative part. A file entry behind a
// symlink entry ends up in a regular folder inside the settings, and the outside folder stays
// empty.
TEST_F(ArchiveImportTest, AnAbsoluteNameOrALinkAheadOfAFileLandsInsideTheSettings) {
    const fs::path outside = tree.base() / "outside";
    fs::create_directory(outside);
    Entries entries = file_entries(archived_settings(account_id));
    entries.push_back(file_entry((outside / "absolute.json").string(), "x"));
    entries.push_back(testing::link_entry("through", outside.string()));
    entries.push_back(file_entry("through/planted.json", "x"));
    EXPECT_EQ(import(tree.write_archive("archive_with_absolute_name_and_link.tar.gz", entries)), "success");
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(fs::exists(tree.settings() / outside.relative_path() / "absolute.json"));
    EXPECT_TRUE(fs::is_regular_file(tree.settings() / "through" / "planted.json"));
}

// Archives that cannot be unpacked end without an answer, leave the
// profile and everything around it as it was, and the next import works.
TEST_F(ArchiveImportTest, UnreadableArchivesChangeNothingAndTheNextImportWorks) {
    // Cases: a gzip stream of 4 GiB of zeros, a gzip cut 30 bytes short, a plain tar without gzip,
    // and an empty file. Two more add a name 45 levels of 100-character folders deep, 45 times 101
    // plus 6 giving 4551 characters, and a single 300-character name.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> fixtures = {
        {"decompression_bomb.tar.gz",
         [](const fs::path& path) { testing::write_zero_bomb(path, std::uint64_t{4} << 30); }},
        {"archive_with_truncated_gzip.tar.gz",
         [](const fs::path& path) {
             testing::write_tar_gz(path, file_entries(archived_settings(account_id)));
             fs::resize_file(path, fs::file_size(path) - 30);
         }},
        {"archive_without_gzip.tar",
         [](const fs::path& path) {
             write_whole_file(path, testing::tar_bytes(file_entries(archived_settings(account_id))));
         }},
        {"empty_file.tar.gz", [](const fs::path& path) { write_whole_file(path, ""); }},
        {"archive_with_name_beyond_path_limit.tar.gz",
         [](const fs::path& path) {
             Entries entries = file_entries(archived_settings(account_id));
             std::string name;
             for (int level = 0; level < 45; ++level) name += std::string(100, 'd') + "/";
             entries.push_back(file_entry(name + "x.json", "x"));
             testing::write_tar_gz(path, entries);
         }},
        {"archive_with_overlong_name.tar.gz",
         [](const fs::path& path) {
             Entries entries = file_entries(archived_settings(account_id));
             entries.push_back(file_entry(std::string(300, 'n'), "x"));
             testing::write_tar_gz(path, entries);
         }},
    };
    // Each one throws CommandFailure and leaves the whole tree and the working directory as they
    // were. A valid import afterwards still succeeds, so no failure leaves state that blocks the
    // next.
    for (const auto& [fixture, write] : fixtures) {
        const fs::path archive = tree.base() / fixture;
        write(archive);
        const auto before = tree.whole_snapshot();
        EXPECT_THROW(static_cast<void>(import(archive)), CommandFailure) << fixture;
        EXPECT_EQ(tree.whole_snapshot(), before) << fixture;
        EXPECT_EQ(working_directory(), tree.root()) << fixture;
    }
    const auto archive = tree.write_archive("valid_archive.tar.gz", file_entries(archived_settings(account_id)));
    EXPECT_EQ(import(archive), "success");
    EXPECT_EQ(tree.settings_snapshot(), archived_settings(account_id));
}

// A FIFO named as the archive ends the import at once: opening it to read
// would wait for a writer that never comes. Should the import wait all the
// same, the test opens the FIFO's other end, so that it still ends.
TEST_F(ArchiveImportTest, AFifoAsTheArchiveEndsWithoutAnswerAndWithoutWaiting) {
    testing::TempFolder elsewhere;
    const fs::path fifo = elsewhere.path() / "archive.tar.gz";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto before = tree.whole_snapshot();
    // The import runs on its own thread so the test can time it out.
    auto imported = std::async(std::launch::async, [&] { return import(fifo); });
    // If the import still waits after 20 seconds, the FIFO is opened for writing and closed at
    // once, which lets the reader's open return and then see end of file.
    if (imported.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
        ::close(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
        ADD_FAILURE() << "the import waited on the FIFO";
    }
    // get rethrows on this thread any exception the import threw.
    EXPECT_THROW(static_cast<void>(imported.get()), CommandFailure);
    EXPECT_EQ(tree.whole_snapshot(), before);
    EXPECT_EQ(working_directory(), tree.root());
}

TEST_F(ArchiveImportTest, AnUnpackAreaLeftByACrashIsClearedFirst) {
    // A crash-left unpack area holds records that look valid and a symlink to the profile list; it
    // must be cleared before unpacking, not merged with the archive.
    const fs::path leftover = tree.account() / "dat" / "temp";
    fs::create_directory(leftover);
    for (const char* name : {"profile.json", "credentials.json", "temp.json", "imageBank.json"})
        write_whole_file(leftover / name, "{}");
    fs::create_symlink(tree.base() / "dat" / "index.json", leftover / "link.json");
    const std::string list = read_record(tree.base() / "dat" / "index.json");
    SettingsFiles files = archived_settings(account_id);
    files.erase("credentials.json");
    // The archive lacks credentials.json, so only the leftover copy could have completed it. The
    // answer fail shows the leftover was not used, and neither the list behind the link nor the
    // settings changed.
    EXPECT_EQ(import(tree.write_archive("archive_without_credentials.tar.gz", file_entries(files))), "fail");
    EXPECT_FALSE(unpack_area_left());
    EXPECT_EQ(read_record(tree.base() / "dat" / "index.json"), list);
    EXPECT_EQ(tree.settings_snapshot(), tree.old_settings);
}

}  // namespace
}  // namespace tq

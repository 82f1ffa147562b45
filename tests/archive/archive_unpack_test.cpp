/*
 * Checks unpack_archive against hostile archives built with the archive fixtures. UnpackTest gives
 * each test an "unpack" folder beside an "outside" folder with a canary file, snapshots outside,
 * and afterwards checks that outside is unchanged and that nothing new appeared in the base
 * folder. One parameterized suite covers archives that unpack with their bad entries skipped, and
 * another covers archives that must throw CommandFailure. The remaining tests cover the
 * ArchiveLimits fields, the small-record limit, kept times and modes, and links already present in
 * the target.
 */
#include "archive/archive_unpack.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"
#include "support/archive_fixtures.hpp"
#include "support/command_output.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"
#include "support/tree_snapshot.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::file_entry;
using testing::folder_entry;
using testing::link_entry;
using testing::special_entry;
using testing::TarEntry;
using testing::tree_entries;
using testing::tree_snapshot;
using Entries = std::vector<TarEntry>;

// The system tar's listing of an archive.
std::string tar_listing(const fs::path& archive) {
    // Runs the system tar on the archive, with the path in single quotes and stderr merged into
    // the returned text.
    return testing::command_output("tar --numeric-owner -tzvf '" + archive.string() + "' 2>&1");
}

// A folder to unpack into beside an outside folder whose canary file no
// unpack may change.
class UnpackTest : public ::testing::Test {
protected:
    // The snapshot is taken after the canary is written, so only later changes count.
    void SetUp() override {
        fs::create_directory(folder);
        fs::create_directory(outside);
        write_whole_file(canary, "canary");
        outside_before = tree_snapshot(outside);
    }

    // Builds the fixture named after its fault and unpacks it.
    void unpack(const std::string& fixture, const Entries& entries, const ArchiveLimits& limits = {}) {
        archive = base.path() / fixture;
        testing::write_tar_gz(archive, entries);
        unpack_archive(archive, folder, limits);
    }

    // Apart from the outside snapshot, base may hold only unpack, outside and the current archive,
    // so any entry that escaped one level up shows here.
    void expect_outside_unchanged() const {
        EXPECT_EQ(tree_snapshot(outside), outside_before);
        for (const auto& entry : fs::directory_iterator(base.path())) {
            const fs::path name = entry.path().filename();
            EXPECT_TRUE(name == "unpack" || name == "outside" || entry.path() == archive) << name;
        }
    }

    // Only plain folders (0700) and files (0600) were made: no link, no
    // device, no set-user or set-group bit.
    void expect_only_private_files_and_folders() const {
        // Masking with 07777 drops the file type and keeps permission, set-user, set-group and
        // sticky bits, so 04755 or 02775 from the archive would fail here.
        for (const auto& [name, path, status] : tree_entries(folder)) {
            if (S_ISDIR(status.st_mode)) {
                EXPECT_EQ(status.st_mode & 07777, 0700u) << name;
            } else {
                EXPECT_TRUE(S_ISREG(status.st_mode)) << name;
                EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
            }
        }
    }

    // Folders appear among the names too, so a skipped link replaced by a real folder still shows.
    [[nodiscard]] std::vector<std::string> unpacked_names() const {
        std::vector<std::string> names;
        for (const auto& [name, content] : tree_snapshot(folder)) names.push_back(name);
        return names;
    }

    testing::TempFolder base;
    fs::path folder = base.path() / "unpack";
    fs::path outside = base.path() / "outside";
    fs::path canary = outside / "canary.json";
    fs::path archive;
    testing::TreeSnapshot outside_before;
};

// Archives that unpack with their bad entries skipped.
struct SkippedEntriesCase {
    const char* fixture;
    std::function<Entries(const fs::path& outside)> entries;
    std::vector<std::string> unpacked;
};

// Makes gtest print the fixture name instead of the struct, which holds a std::function.
void PrintTo(const SkippedEntriesCase& item, std::ostream* out) { *out << item.fixture; }

class SkippedEntriesTest : public UnpackTest, public ::testing::WithParamInterface<SkippedEntriesCase> {};

// kept.json is appended after every case's bad entries, so its presence proves the unpack went on
// past them.
TEST_P(SkippedEntriesTest, OnlyFilesAndFoldersInsideTheTargetAreUnpacked) {
    const SkippedEntriesCase& item = GetParam();
    Entries entries = item.entries(outside);
    entries.push_back(file_entry("kept.json", "{}"));
    unpack(item.fixture, entries);
    EXPECT_EQ(unpacked_names(), item.unpacked);
    EXPECT_EQ(read_record(folder / "kept.json"), "{}");
    expect_outside_unchanged();
    expect_only_private_files_and_folders();
}

INSTANTIATE_TEST_SUITE_P(
    HostileArchives, SkippedEntriesTest,
    ::testing::Values(
        SkippedEntriesCase{"archive_with_parent_step.tar.gz",
                           [](const fs::path&) {
                               // "a/../b.json" is skipped even though it would resolve inside the
                               // target: any parent step is enough.
                               return Entries{file_entry("../escaped.json", "x"),
                                              file_entry("deep/../../escaped.json", "x"),
                                              file_entry("a/../b.json", "x"), folder_entry("../up")};
                           },
                           {"kept.json"}},
        SkippedEntriesCase{
            "archive_with_symlink_then_file_through_it.tar.gz",
            [](const fs::path& outside) {
                // The link is skipped, so "through/planted.json" lands in a real folder "through"
                // created inside the target, not in outside.
                return Entries{link_entry("through", outside.string()), file_entry("through/planted.json", "x")};
            },
            {"kept.json", "through", "through/planted.json"}},
        SkippedEntriesCase{"archive_with_symlink_to_outside_file.tar.gz",
                           [](const fs::path& outside) {
                               return Entries{link_entry("profile.json", (outside / "canary.json").string())};
                           },
                           {"kept.json"}},
        SkippedEntriesCase{"archive_with_hard_link_to_outside_file.tar.gz",
                           [](const fs::path& outside) {
                               const TarEntry link =
                                   link_entry("credentials.json", (outside / "canary.json").string(), true);
                               // The hard link is skipped, and the later regular entry of the same
                               // name is written as an ordinary file.
                               return Entries{link, file_entry("credentials.json", "mine")};
                           },
                           {"credentials.json", "kept.json"}},
        SkippedEntriesCase{"archive_with_devices.tar.gz",
                           [](const fs::path&) {
                               return Entries{special_entry("tty", S_IFCHR), special_entry("disk", S_IFBLK)};
                           },
                           {"kept.json"}},
        SkippedEntriesCase{"archive_with_fifo.tar.gz",
                           [](const fs::path&) { return Entries{special_entry("pipe", S_IFIFO)}; },
                           {"kept.json"}},
        SkippedEntriesCase{"archive_with_set_user_mode.tar.gz",
                           [](const fs::path&) {
                               TarEntry set_user = file_entry("run.json", "x");
                               set_user.permissions = 04755;
                               TarEntry set_group = folder_entry("shared");
                               set_group.permissions = 02775;
                               // Both entries are kept, but expect_only_private_files_and_folders
                               // shows the set-user and set-group bits were dropped.
                               return Entries{set_user, set_group};
                           },
                           {"kept.json", "run.json", "shared"}},
        SkippedEntriesCase{
            "archive_with_root_and_dot_entries.tar.gz",
            [](const fs::path&) {
                // "/" and "./" create nothing, and ".//./sub//x.json" is reduced to sub/x.json.
                return Entries{folder_entry("/"), folder_entry("./"), file_entry(".//./sub//x.json", "x")};
            },
            {"kept.json", "sub", "sub/x.json"}}),
    [](const auto& info) {
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

// The absolute name is kept below the target at its relative path: outside/absolute.json under its
// full parent chain inside folder.
TEST_F(UnpackTest, AnAbsoluteNameLosesItsLeadingRoot) {
    const fs::path aimed = outside / "absolute.json";
    unpack("archive_with_absolute_name.tar.gz", {file_entry(aimed.string(), "x")});
    EXPECT_EQ(read_record(folder / aimed.relative_path()), "x");
    expect_outside_unchanged();
}

// Archives that end the unpack.
struct RefusedArchiveCase {
    const char* fixture;
    std::function<void(const fs::path& archive)> write;
};

void PrintTo(const RefusedArchiveCase& item, std::ostream* out) { *out << item.fixture; }

class RefusedArchiveTest : public UnpackTest, public ::testing::WithParamInterface<RefusedArchiveCase> {};

// Besides throwing, a refused archive must have left under 1 MiB of regular file data in the
// target, so the 4 GiB bomb is stopped long before it is written out.
TEST_P(RefusedArchiveTest, FailsAndChangesNothingOutside) {
    archive = base.path() / GetParam().fixture;
    GetParam().write(archive);
    EXPECT_THROW(unpack_archive(archive, folder), CommandFailure);
    expect_outside_unchanged();
    std::uintmax_t unpacked = 0;
    for (const auto& [name, path, status] : tree_entries(folder))
        if (S_ISREG(status.st_mode)) unpacked += static_cast<std::uintmax_t>(status.st_size);
    EXPECT_LT(unpacked, 1u << 20);
}

// An archive whose content does not compress, so that cutting it loses data.
std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

// The parent-path case has 45 levels of 101 characters plus "x.json", 4551 characters in all.
// "missing_file" writes nothing, so the archive does not exist.
INSTANTIATE_TEST_SUITE_P(
    HostileArchives, RefusedArchiveTest,
    ::testing::Values(
        RefusedArchiveCase{"archive_with_overlong_name.tar.gz",
                           [](const fs::path& archive) {
                               testing::write_tar_gz(archive, {file_entry(std::string(300, 'n') + ".json", "x")});
                           }},
        RefusedArchiveCase{"archive_with_name_beyond_path_limit.tar.gz",
                           [](const fs::path& archive) {
                               std::string name;
                               for (int level = 0; level < 45; ++level) name += std::string(100, 'd') + "/";
                               testing::write_tar_gz(archive, {file_entry(name + "x.json", "x")});
                           }},
        RefusedArchiveCase{"archive_with_truncated_gzip.tar.gz",
                           [](const fs::path& archive) {
                               testing::write_tar_gz(archive, {file_entry("profile.json", noise(200'000))});
                               fs::resize_file(archive, fs::file_size(archive) / 2);
                           }},
        RefusedArchiveCase{"archive_without_gzip.tar",
                           [](const fs::path& archive) {
                               write_whole_file(archive, testing::tar_bytes({file_entry("profile.json", "{}")}));
                           }},
        RefusedArchiveCase{"file_that_is_no_archive.tar.gz",
                           [](const fs::path& archive) { write_whole_file(archive, "not an archive at all"); }},
        RefusedArchiveCase{"empty_file.tar.gz", [](const fs::path& archive) { write_whole_file(archive, ""); }},
        RefusedArchiveCase{"missing_file.tar.gz", [](const fs::path&) {}},
        RefusedArchiveCase{"decompression_bomb.tar.gz",
                           [](const fs::path& archive) { testing::write_zero_bomb(archive, std::uint64_t{4} << 30); }}),
    [](const auto& info) {
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

// An 8 MiB bomb is small enough to list and unpack. The system tar must show its 8388608-byte size
// and the unpack must write all of it. The 4 GiB bomb itself must stay under 5 MiB on disk.
TEST_F(UnpackTest, TheBombIsASmallValidArchiveThatUnpacksToGigabytes) {
    // The bomb's construction, checked by the system's tar on a small one.
    const fs::path small = base.path() / "small_bomb.tar.gz";
    testing::write_zero_bomb(small, std::uint64_t{8} << 20);
    EXPECT_NE(tar_listing(small).find(" 8388608 "), std::string::npos) << tar_listing(small);
    unpack_archive(small, folder);
    EXPECT_EQ(fs::file_size(folder / "bomb.json"), std::uint64_t{8} << 20);

    const fs::path bomb = base.path() / "decompression_bomb.tar.gz";
    testing::write_zero_bomb(bomb, std::uint64_t{4} << 30);
    EXPECT_LT(fs::file_size(bomb), std::uintmax_t{5} << 20);
}

// Each limit gets a fresh subfolder of the target, and each archive overruns exactly one field.
TEST_F(UnpackTest, LimitsStopTooManyEntriesTooLargeFilesAndTooManyBytes) {
    fs::path limited = folder;
    const auto fresh_folder = [&](const char* name) {
        limited = folder / name;
        fs::create_directory(limited);
    };
    archive = base.path() / "limits.tar.gz";

    fresh_folder("entries");
    testing::write_tar_gz(archive, {folder_entry("a"), folder_entry("b"), folder_entry("c"), folder_entry("d")});
    // Four folders against a limit of three entries.
    EXPECT_THROW(unpack_archive(archive, limited, {.most_entries = 3}), CommandFailure);

    fresh_folder("largest");
    testing::write_tar_gz(archive, {file_entry("big.json", std::string(60, 'x'))});
    // The 60-byte file is refused before any byte is written, so the folder stays empty.
    EXPECT_THROW(unpack_archive(archive, limited, {.largest_file = 50}), CommandFailure);
    EXPECT_TRUE(fs::is_empty(limited));

    fresh_folder("total");
    testing::write_tar_gz(archive,
                          {file_entry("one.json", std::string(60, 'x')), file_entry("two.json", std::string(60, 'y'))});
    // The first 60-byte file fits the 100-byte total and stays. The second would bring it to 120
    // and ends the unpack.
    EXPECT_THROW(unpack_archive(archive, limited, {.total_bytes = 100}), CommandFailure);
    EXPECT_EQ(testing::tree_snapshot(limited), (testing::TreeSnapshot{{"one.json", std::string(60, 'x')}}));

    fresh_folder("name");
    testing::write_tar_gz(archive, {file_entry("abc/def.json", "x"), file_entry("abc/defg.json", "y")});
    // "abc/def.json" is exactly 12 characters and is written; "abc/defg.json" is 13 and is
    // refused.
    EXPECT_THROW(unpack_archive(archive, limited, {.longest_name = 12}), CommandFailure);
    EXPECT_EQ(testing::tree_snapshot(limited), (testing::TreeSnapshot{{"abc", "<folder>"}, {"abc/def.json", "x"}}));
}

// profile.json and temp.json at the root are records known to be small;
// the same names deeper down, and other files, are not.
TEST_F(UnpackTest, ASmallRecordBeyondItsLimitIsRefusedBeforeItIsWritten) {
    // At the root, including "./profile.json", a 60-byte record over the 50-byte limit throws
    // UnreadableArchive with nothing written.
    const ArchiveLimits limits{.largest_small_record = 50};
    const std::string large(60, 'x');
    for (const char* name : {"profile.json", "temp.json", "./profile.json"}) {
        const fs::path limited = folder / "refused";
        fs::create_directory(limited);
        archive = base.path() / "archive_with_oversized_record.tar.gz";
        testing::write_tar_gz(archive, {file_entry(name, large)});
        EXPECT_THROW(unpack_archive(archive, limited, limits), UnreadableArchive) << name;
        EXPECT_TRUE(fs::is_empty(limited)) << name;
        fs::remove_all(limited);
    }
    // A 50-byte profile.json sits exactly at the limit and is accepted. The same name under sub/,
    // and credentials.json, are not held to it.
    unpack("archive_with_large_other_files.tar.gz",
           {file_entry("profile.json", std::string(50, 'p')), file_entry("sub/profile.json", large),
            file_entry("credentials.json", large)},
           limits);
    EXPECT_EQ(fs::file_size(folder / "sub" / "profile.json"), 60u);
}

// The second a.json replaces the first. Its 0444 becomes 0400, keeping read-only for the owner
// only, and the fixtures' fixed mtime is kept.
TEST_F(UnpackTest, FilesKeepTheArchiveTimeAndReadOnlyFlagAndALaterEntryReplacesAnEarlierOne) {
    TarEntry read_only = file_entry("a.json", "two");
    read_only.permissions = 0444;
    unpack("archive_with_repeated_name.tar.gz", {file_entry("a.json", "one"), read_only, folder_entry("f")});
    EXPECT_EQ(read_record(folder / "a.json"), "two");
    struct stat status {};
    ASSERT_EQ(::stat((folder / "a.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0400u);
    EXPECT_EQ(status.st_mtim.tv_sec, 1'700'000'000);
}

// The outside snapshot is retaken after hard.json is made. The unpack must replace both links with
// new files instead of writing through them, leaving the canary and hard.json unchanged.
TEST_F(UnpackTest, ALinkAlreadyInTheFolderIsReplacedNotWrittenThrough) {
    fs::create_symlink(canary, folder / "profile.json");
    write_whole_file(outside / "hard.json", "hard");
    fs::create_hard_link(outside / "hard.json", folder / "temp.json");
    outside_before = tree_snapshot(outside);
    unpack("archive_over_existing_links.tar.gz", {file_entry("profile.json", "new"), file_entry("temp.json", "{}")});
    expect_outside_unchanged();
    EXPECT_EQ(tree_snapshot(folder), (testing::TreeSnapshot{{"profile.json", "new"}, {"temp.json", "{}"}}));
}

// A folder link already in the target named sub must make the unpack throw rather than place
// planted.json in outside.
TEST_F(UnpackTest, ALinkToAFolderAlreadyInTheFolderIsNeverEntered) {
    fs::create_directory_symlink(outside, folder / "sub");
    EXPECT_THROW(unpack("archive_through_existing_folder_link.tar.gz", {file_entry("sub/planted.json", "x")}),
                 CommandFailure);
    expect_outside_unchanged();
}

}  // namespace
}  // namespace tq

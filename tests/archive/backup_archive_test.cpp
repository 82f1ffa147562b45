/*
 * Tests the gzip-compressed GNU tar back-up of an account's settings folder. Each test builds an
 * account tree through the fixture and calls write_backup_from_root or write_backup_archive. It
 * then checks the result through the tar command's listing, through libarchive via read_back, and
 * through the raw bytes after gunzip. Failure cases expect CommandFailure or UnreadableArchive, a
 * working directory back at root, and no partial archive left behind. limits_fitting derives
 * limits the settings folder exactly meets, so lowering any one of them by one must be refused.
 */
#include "archive/backup_archive.hpp"

#include "archive/archive_unpack.hpp"
#include "archive/backups.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "data/account_records.hpp"
#include "support/account_fixture.hpp"
#include "support/command_output.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"
#include "support/tree_snapshot.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::AccountFixture;

// What libarchive reports for one entry: type is compared with AE_IFREG or AE_IFDIR, and
// permissions holds only the permission bits.
struct StoredEntry {
    mode_t type;
    int permissions;
    la_int64_t uid;
    la_int64_t gid;
    std::string data;
};

// Reads an archive back with libarchive: name to what is stored.
std::map<std::string, StoredEntry> read_back(const fs::path& archive_path) {
    // The unique_ptr frees the reader even when the open below throws.
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    // Only the gzip filter and the GNU tar format are enabled, so the read checks the archive in
    // exactly that shape.
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_gnutar(reader.get());
    if (archive_read_open_filename(reader.get(), archive_path.c_str(), 10240) != ARCHIVE_OK)
        throw std::runtime_error("cannot open archive");
    std::map<std::string, StoredEntry> entries;
    archive_entry* entry = nullptr;
    // Any status other than ARCHIVE_OK ends the loop, including end of archive.
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        // The buffer is sized from the header; a directory or empty file gives an empty string,
        // and the read is skipped.
        std::string data(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
        if (!data.empty()) archive_read_data(reader.get(), data.data(), data.size());
        // Entries are keyed by pathname, so a repeated name keeps the last one read.
        entries[archive_entry_pathname(entry)] = {archive_entry_filetype(entry),
                                                  static_cast<int>(archive_entry_perm(entry)), archive_entry_uid(entry),
                                                  archive_entry_gid(entry), data};
    }
    return entries;
}

// Decompresses the whole file with zlib, 4096 bytes at a time; a zero or negative gzread result
// ends the loop.
std::string gunzip(const fs::path& path) {
    std::unique_ptr<gzFile_s, decltype(&gzclose)> in(gzopen(path.c_str(), "rb"), gzclose);
    std::string out;
    char buffer[4096];
    for (int n; (n = gzread(in.get(), buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

class BackupArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { tree.enter_account_with_grid(); }
    AccountFixture tree;
    // The archive goes in base, outside the settings folder being archived.
    fs::path archive_path = tree.base() / "out.tar.gz";
};

TEST_F(BackupArchiveTest, GnuTarListsTheSettingsFilesAtTheRootOwnedByZeroWithMode644) {
    write_backup_from_root(tree.context(), archive_path);
    // The writer must leave the working directory at root.
    EXPECT_EQ(tree.context().working_directory.current(), tree.root());

    const std::string archive = read_record(archive_path);
    ASSERT_GE(archive.size(), 10u);
    // Pins the ten-byte gzip header exactly, so any change in its fields fails the test.
    EXPECT_EQ(archive.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10));

    std::istringstream listing(
        testing::command_output("tar --numeric-owner -tzvf '" + archive_path.string() + "' 2>&1"));
    std::map<std::string, std::string> lines;
    // Each listing line is keyed by the text after its last space, the file name; --numeric-owner
    // makes the owner show as 0/0.
    for (std::string line; std::getline(listing, line);) lines[line.substr(line.rfind(' ') + 1)] = line;
    EXPECT_EQ(lines.size(), 5u);
    for (const char* name : {"profile.json", "credentials.json", "temp.json", "imageBank.json", "4matrix.json"}) {
        ASSERT_TRUE(lines.count(name)) << name;
        // rfind with position 0 matches only at the start, so this is a prefix check.
        EXPECT_EQ(lines[name].rfind("-rw-r--r-- 0/0 ", 0), 0u) << lines[name];
    }

    const auto entries = read_back(archive_path);
    EXPECT_EQ(entries.size(), 5u);
    for (const auto& [name, entry] : entries) {
        EXPECT_EQ(entry.type, AE_IFREG) << name;
        EXPECT_EQ(entry.permissions, 0644) << name;
        EXPECT_EQ(entry.uid, 0) << name;
        EXPECT_EQ(entry.gid, 0) << name;
        EXPECT_EQ(entry.data, read_record(tree.settings() / name)) << name;
    }

    const std::string tar = gunzip(archive_path);
    // A tar stream is made of 512-byte blocks.
    EXPECT_EQ(tar.size() % 512, 0u);
    // Offset 257 holds the magic field; "ustar" followed by two spaces and a NUL marks the GNU
    // format.
    EXPECT_EQ(tar.substr(257, 8), std::string("ustar  \0", 8));
    // The archive ends with two zero-filled blocks, 1024 bytes.
    EXPECT_EQ(tar.substr(tar.size() - 1024), std::string(1024, '\0'));
}

TEST_F(BackupArchiveTest, StoresFoldersLinkedFilesAndReadOnlyModes) {
    fs::create_directory(tree.settings() / "sub");
    write_whole_file(tree.settings() / "sub" / "inner.json", "[1]");
    write_whole_file(tree.base() / "outside.json", "linked");
    // The link in settings points to a file outside it.
    fs::create_symlink(tree.base() / "outside.json", tree.settings() / "link.json");
    fs::permissions(tree.settings() / "temp.json", fs::perms::owner_write, fs::perm_options::remove);

    write_backup_from_root(tree.context(), archive_path);
    const auto entries = read_back(archive_path);
    // Eight entries: the five settings files plus sub/, sub/inner.json and link.json.
    EXPECT_EQ(entries.size(), 8u);
    // Directory names are stored with a trailing slash.
    EXPECT_EQ(entries.at("sub/").type, AE_IFDIR);
    EXPECT_EQ(entries.at("sub/").permissions, 0755);
    EXPECT_EQ(entries.at("sub/inner.json").data, "[1]");
    // The link is followed, so it is stored as a regular file holding its target's content.
    EXPECT_EQ(entries.at("link.json").type, AE_IFREG);
    EXPECT_EQ(entries.at("link.json").data, "linked");
    EXPECT_EQ(entries.at("temp.json").permissions, 0444);
}

TEST_F(BackupArchiveTest, ALinkBackIntoTheSettingsFolderFailsInsteadOfLoopingForever) {
    // This link leads from inside settings back to settings itself.
    fs::create_directory_symlink(tree.settings(), tree.settings() / "loop");
    EXPECT_THROW(write_backup_from_root(tree.context(), archive_path), CommandFailure);
    EXPECT_EQ(tree.context().working_directory.current(), tree.root());
}

TEST_F(BackupArchiveTest, AFailedWriteReturnsToRoot) {
    // The parent folder does not exist, so the output cannot be created.
    EXPECT_THROW(write_backup_from_root(tree.context(), tree.base() / "no_such_folder" / "x.tar.gz"), CommandFailure);
    EXPECT_EQ(tree.context().working_directory.current(), tree.root());
}

// A back-up that fails leaves no cut-off archive to count among the kept.
TEST_F(BackupArchiveTest, AFailedBackUpLeavesNothingBehind) {
    // Without a settings folder the write must fail.
    fs::remove_all(tree.settings());
    EXPECT_THROW(write_backup_archive(WorkingDirectory(tree.account()), archive_path), CommandFailure);
    // Any name starting with out.tar.gz counts, so temporary files are also caught.
    for (const auto& entry : fs::directory_iterator(archive_path.parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("out.tar.gz")) << entry.path();
}

// The limits a settings folder just fits.
ArchiveLimits limits_fitting(const fs::path& settings) {
    // Every limit starts at zero and is raised to the largest value seen.
    ArchiveLimits limits{
        .largest_file = 0, .total_bytes = 0, .most_entries = 0, .longest_name = 0, .largest_small_record = 0};
    for (const auto& entry : fs::recursive_directory_iterator(settings)) {
        const std::string name = entry.path().lexically_relative(settings).generic_string();
        // Every entry is counted, directories included.
        ++limits.most_entries;
        limits.longest_name = std::max(limits.longest_name, name.size());
        if (!entry.is_regular_file()) continue;
        const std::uint64_t size = entry.file_size();
        limits.total_bytes += size;
        // Only the top-level profile.json and temp.json count as small records; "sub/profile.json"
        // goes to largest_file.
        std::uint64_t& largest =
            name == "profile.json" || name == "temp.json" ? limits.largest_small_record : limits.largest_file;
        largest = std::max(largest, size);
    }
    return limits;
}

// Whatever the writer takes the unpack reads back under the same limits; a
// folder one step beyond any of them is refused with nothing written.
TEST_F(BackupArchiveTest, WritesWhatTheUnpackTakesAndRefusesWhatItWouldNot) {
    // A deeper profile.json is no small record: larger than the real one,
    // it must not count against the small-record limit.
    fs::create_directory(tree.settings() / "sub");
    write_whole_file(tree.settings() / "sub" / "profile.json", std::string(3000, 's'));
    const ArchiveLimits fitting = limits_fitting(tree.settings());
    // The 3000-byte sub/profile.json must make largest_file exceed the small-record limit.
    ASSERT_GT(fitting.largest_file, fitting.largest_small_record);

    write_backup_archive(WorkingDirectory(tree.account()), archive_path, fitting);
    testing::TempFolder unpacked;
    // The unpack must accept the archive under the same limits and rebuild the same tree.
    unpack_archive(archive_path, unpacked.path(), fitting);
    EXPECT_EQ(testing::tree_snapshot(unpacked.path()), testing::tree_snapshot(tree.settings()));
    // Removed so that the snapshot below shows only what the refused writes leave.
    fs::remove(archive_path);

    const struct {
        const char* limit;
        ArchiveLimits limits;
    } beyond[] = {
        {"largest_file", {.largest_file = fitting.largest_file - 1}},
        {"total_bytes", {.total_bytes = fitting.total_bytes - 1}},
        {"most_entries", {.most_entries = fitting.most_entries - 1}},
        {"longest_name", {.longest_name = fitting.longest_name - 1}},
        {"largest_small_record", {.largest_small_record = fitting.largest_small_record - 1}},
    };
    const auto before = testing::tree_snapshot(tree.base());
    for (const auto& [limit, limits] : beyond) {
        EXPECT_THROW(write_backup_archive(WorkingDirectory(tree.account()), archive_path, limits), UnreadableArchive)
            << limit;
        // A refused write leaves base exactly as it was, with no partial archive.
        EXPECT_EQ(testing::tree_snapshot(tree.base()), before) << limit;
    }
}

TEST_F(BackupArchiveTest, LeftoversOfInterruptedWritesAreNotArchived) {
    // The name has the form of a temporary file from an interrupted write beside profile.json.
    write_whole_file(tree.settings() / "profile.json.tmp-a1b2c3", "half a record");
    write_backup_archive(WorkingDirectory(tree.account()), archive_path);
    EXPECT_EQ(read_record(archive_path).find("tmp-a1b2c3"), std::string::npos);
}

}  // namespace
}  // namespace tq

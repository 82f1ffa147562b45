// Archives that cannot be read as one. Most are gzip streams that do not
// check out: the archive library unpacks such a stream without looking at
// its trailer, so each of those holds a tar that unpacks whole. The others
// are no gzip stream at all, no tar, or beyond the archive limits.
#include "archive/archive_unpack.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "data/archive_import.hpp"
#include "support/archive_fixtures.hpp"
#include "support/backup_order.hpp"
#include "support/file_writing.hpp"
#include "support/import_tree.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::file_entries;
using testing::numbered_settings;
using testing::SettingsFiles;
using testing::tree_snapshot;

// The gzip trailer: CRC-32, then the length, each 4 bytes little-endian.
constexpr std::size_t trailer_size = 8;

// Gzip of a tar holding the settings files for number, so each number gives different content.
std::string archive_bytes(int number) {
    return testing::gzip_bytes(testing::tar_bytes(file_entries(numbered_settings(number))));
}

// The fixture name is both the file name written and, cut at its first dot, the test name;
// damaged_stream selects which exception the unpack test expects.
struct DamagedCase {
    const char* fixture;
    // The damaged bytes of an archive of numbered settings.
    std::function<std::string(int number)> bytes;
    // A whole gzip header, then a stream that does not check out.
    bool damaged_stream = true;
};

// GoogleTest prints a parameter through this, so failure messages show the fixture name rather
// than raw bytes.
void PrintTo(const DamagedCase& item, std::ostream* out) { *out << item.fixture; }

// Flips the lowest bit of the byte from_end places before the end; with the trailer last, 8 hits
// the first CRC byte and 4 the first length byte, while the header stays whole.
std::string with_byte_flipped(std::string bytes, std::size_t from_end) {
    bytes[bytes.size() - from_end] ^= 0x01;
    return bytes;
}

const DamagedCase damaged_cases[] = {
    {"archive_with_wrong_crc.tar.gz", [](int number) { return with_byte_flipped(archive_bytes(number), 8); }},
    {"archive_with_wrong_length.tar.gz", [](int number) { return with_byte_flipped(archive_bytes(number), 4); }},
    {"archive_with_content_changed_under_its_crc.tar.gz",
     [](int number) {
         // Another content of the same length, behind this one's trailer.
         const std::string own = archive_bytes(number);
         // Splices the trailer of archive number onto archive number + 1, so both CRC and length
         // describe other bytes.
         std::string other = archive_bytes(number + 1);
         other.replace(other.size() - trailer_size, trailer_size, own.substr(own.size() - trailer_size));
         return other;
     }},
    {"archive_without_trailer.tar.gz",
     [](int number) {
         const std::string bytes = archive_bytes(number);
         // Dropping all 8 bytes leaves the deflate data ending exactly where the trailer should
         // start.
         return bytes.substr(0, bytes.size() - trailer_size);
     }},
    {"archive_with_half_its_trailer.tar.gz",
     [](int number) {
         const std::string bytes = archive_bytes(number);
         // Removing trailer_size / 2, that is 4 bytes, keeps the CRC but loses the length.
         return bytes.substr(0, bytes.size() - trailer_size / 2);
     }},
    {"archive_with_trailing_garbage.tar.gz", [](int number) { return archive_bytes(number) + "garbage"; }},
    {"archive_with_second_gzip_member.tar.gz",
     [](int number) { return archive_bytes(number) + testing::gzip_bytes("second"); }},
    {"empty_archive.tar.gz", [](int) { return std::string(); }, false},
    {"archive_cut_inside_its_gzip_header.tar.gz", [](int number) { return archive_bytes(number).substr(0, 6); }, false},
    {"archive_without_gzip.tar.gz",
     [](int number) { return testing::tar_bytes(file_entries(numbered_settings(number))); }, false},
    {"gzip_stream_without_tar.tar.gz", [](int) { return testing::gzip_bytes("no tar archive in here"); }, false},
    {"archive_with_a_file_where_a_folder_goes.tar.gz",
     [](int number) {
         std::vector<testing::TarEntry> entries = file_entries(numbered_settings(number));
         entries.push_back(testing::file_entry("sub", "a file"));
         entries.push_back(testing::file_entry("sub/inner.json", "{}"));
         return testing::gzip_bytes(testing::tar_bytes(entries));
     },
     false},
    {"archive_with_oversized_profile.tar.gz",
     [](int number) {
         SettingsFiles files = numbered_settings(number);
         Json profile = read_json_text(files["profile.json"]);
         // The padding alone is largest_small_record characters, so the compacted profile, with
         // its other fields and quotes, is longer than that limit.
         profile["padding"] = std::string(ArchiveLimits{}.largest_small_record, 'p');
         files["profile.json"] = compact(profile);
         return testing::gzip_bytes(testing::tar_bytes(file_entries(files)));
     },
     false},
};

// Test names allow only letters, digits and underscores, so the extension is cut, e.g.
// empty_archive.tar.gz becomes empty_archive.
std::string fixture_name(const ::testing::TestParamInfo<DamagedCase>& info) {
    const std::string name = info.param.fixture;
    return name.substr(0, name.find('.'));
}

class DamagedArchiveTest : public ::testing::TestWithParam<DamagedCase> {
protected:
    // Writes the current case's bytes for number and returns the path, so callers can write and
    // name the archive in one step.
    [[nodiscard]] fs::path write_damaged(const fs::path& path, int number) const {
        write_whole_file(path, GetParam().bytes(number));
        return path;
    }
};

// Unpacks into a fresh empty folder; damaged streams must raise DamagedGzipStream and every other
// case UnreadableArchive.
TEST_P(DamagedArchiveTest, FailsToUnpackAsAnUnreadableArchive) {
    testing::TempFolder base;
    const fs::path folder = base.path() / "unpack";
    fs::create_directory(folder);
    const fs::path archive = write_damaged(base.path() / GetParam().fixture, 0);
    if (GetParam().damaged_stream)
        EXPECT_THROW(unpack_archive(archive, folder), DamagedGzipStream);
    else
        EXPECT_THROW(unpack_archive(archive, folder), UnreadableArchive);
}

// A failed import must throw, leave every file as it was and keep the working directory at root.
TEST_P(DamagedArchiveTest, AnImportEndsWithoutAnswerAndChangesNothing) {
    testing::ImportTree tree;
    const fs::path archive = write_damaged(tree.base() / GetParam().fixture, 0);
    const auto before = tree.whole_snapshot();
    EXPECT_THROW(static_cast<void>(account_import(archive.string(), tree.context())), CommandFailure);
    EXPECT_EQ(tree.whole_snapshot(), before);
    EXPECT_EQ(tree.context().working_directory.current(), tree.root());

    // The same archive undamaged imports.
    write_whole_file(archive, archive_bytes(0));
    // Rewriting the same path with whole bytes shows that the failure came from the damage, not
    // from the path or the tree's state.
    EXPECT_EQ(account_import(archive.string(), tree.context()), "success");
    EXPECT_EQ(tree.settings_snapshot(), numbered_settings(0));
}

// Two back-ups are written: rank 1, the newest, is damaged, and rank 0 is whole, so success with
// settings 0 shows the older one was used.
TEST_P(DamagedArchiveTest, ARecoveryPassesTheDamagedNewestBackupOverForTheOneBeforeIt) {
    testing::ImportTree tree;
    fs::remove_all(tree.backups());
    fs::create_directory(tree.backups());
    // Listed last, the damaged back-up is the first one tried whether the
    // listing or the names give the order.
    const auto newest_listed_last = [](const testing::Paths& listed, const testing::Paths& by_age) {
        // Keeps only listing orders in which the newest by name also comes last in the listing.
        return listed.back() == by_age.back();
    };
    testing::write_backups_listed(tree.backups(), 2, newest_listed_last, [&](const fs::path& path, int rank) {
        if (rank == 1)
            (void)write_damaged(path, rank);
        else
            write_whole_file(path, archive_bytes(rank));
    });
    const auto backups_before = tree_snapshot(tree.backups());
    EXPECT_EQ(account_recover(tree.context()), "success");
    EXPECT_EQ(tree.settings_snapshot(), numbered_settings(0));
    // Recovery must not delete or change either back-up, damaged or not, and must leave no temp
    // folder behind.
    EXPECT_EQ(tree_snapshot(tree.backups()), backups_before);
    EXPECT_FALSE(fs::exists(tree.account() / "dat" / "temp"));
    // After a successful recovery the working directory is expected at base, whereas failed runs
    // leave it at root.
    EXPECT_EQ(tree.context().working_directory.current(), tree.base());
}

TEST_P(DamagedArchiveTest, ARecoveryWithOnlyADamagedBackupAnswersFailAndChangesNothing) {
    testing::ImportTree tree;
    fs::remove_all(tree.backups());
    fs::create_directory(tree.backups());
    (void)write_damaged(tree.backups() / "20240101000000UTC.tar.gz", 0);
    const auto before = tree.whole_snapshot();
    EXPECT_EQ(account_recover(tree.context()), "fail");
    EXPECT_EQ(tree.whole_snapshot(), before);
    EXPECT_EQ(tree.context().working_directory.current(), tree.root());
}

// Runs all four tests once per damaged case, each named from its fixture.
INSTANTIATE_TEST_SUITE_P(DamagedStreams, DamagedArchiveTest, ::testing::ValuesIn(damaged_cases), fixture_name);

}  // namespace
}  // namespace tq

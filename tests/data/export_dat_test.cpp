#include "data/export_dat.hpp"

#include "archive/archive_limits.hpp"
#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "data/account_records.hpp"
#include "data/archive_import.hpp"
#include "support/account_fixture.hpp"
#include "support/command_output.hpp"
#include "support/file_writing.hpp"
#include "support/tree_snapshot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::AccountFixture;

// The stamp of the tests' fixed clock.
const std::string stamp = "20240102030405120UTC";

class ExportDatTest : public ::testing::Test {
protected:
    void SetUp() override { tree.enter_account_with_grid(); }
    [[nodiscard]] const fs::path& working_directory() { return tree.context().working_directory.current(); }

    AccountFixture tree;
};

TEST_F(ExportDatTest, AFreshProfileWithAGridExportsItsFiveFilesReadableByTarAndGzip) {
    export_dat((tree.base() / "backup").string(), tree.context());
    EXPECT_EQ(working_directory(), tree.root());
    const fs::path archive = tree.base() / ("backup" + stamp + ".tar.gz");
    ASSERT_TRUE(fs::is_regular_file(archive));
    EXPECT_EQ(testing::command_output("gzip -t '" + archive.string() + "' 2>&1 && echo ok"), "ok\n");

    std::istringstream listing(testing::command_output("tar --numeric-owner -tzvf '" + archive.string() + "' 2>&1"));
    std::vector<std::string> names;
    for (std::string line; std::getline(listing, line);) {
        EXPECT_EQ(line.rfind("-rw-r--r-- 0/0 ", 0), 0u) << line;
        names.push_back(line.substr(line.rfind(' ') + 1));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"4matrix.json", "credentials.json", "imageBank.json", "profile.json",
                                               "temp.json"}));
    // Nothing but the archive was written beside it.
    EXPECT_EQ(testing::folder_names(tree.base()),
              (std::vector<std::string>{"backup" + stamp + ".tar.gz", "dat", "index_root"}));
}

TEST_F(ExportDatTest, TheStampFollowsTheChosenPathWithoutSeparator) {
    export_dat((tree.base() / "mine.tar.gz").string(), tree.context());
    EXPECT_TRUE(fs::exists(tree.base() / ("mine.tar.gz" + stamp + ".tar.gz")));
}

TEST_F(ExportDatTest, ARelativePathIsTakenFromTheAccountFolder) {
    fs::create_directory(tree.account() / "exports");
    export_dat("exports/mine", tree.context());
    EXPECT_TRUE(fs::exists(tree.account() / "exports" / ("mine" + stamp + ".tar.gz")));
    EXPECT_EQ(working_directory(), tree.root());
}

TEST_F(ExportDatTest, AFailedExportLeavesNoArchiveAndReturnsToRoot) {
    EXPECT_THROW(export_dat((tree.base() / "missing" / "backup").string(), tree.context()), CommandFailure);
    EXPECT_EQ(working_directory(), tree.root());

    // Stopped at any step up to the rename, no archive and no temporary
    // file is left; the working directory is back at root.
    const auto before = testing::tree_snapshot(tree.base());
    for (std::size_t k = 1; k <= 3; ++k) {
        InjectedFileFaults faults(k, InjectedFileFaults::Then::recover);
        EXPECT_THROW(export_dat((tree.base() / "backup").string(), tree.context()), CommandFailure) << k;
        EXPECT_EQ(testing::tree_snapshot(tree.base()), before) << k;
        EXPECT_EQ(working_directory(), tree.root()) << k;
    }
}

// A kill while the archive is written leaves it under a temporary name;
// the next export into that folder removes such leftovers, and only what
// an export makes: no file of the user's, however close its name.
TEST_F(ExportDatTest, TheNextExportIntoTheFolderRemovesWhatAKilledOneLeft) {
    for (const char* leftover :
         {"first20240102030405UTC.tar.gz.tmp-Ab3dE9", "20240102030405123456789UTC.tar.gz.tmp-000000"})
        write_whole_file(tree.base() / leftover, "cut off");
    const std::vector<std::string> users_files = {
        "notes.tmp-abcdef", "backup20240102030405UTC.tar.gz", "backup2024010203UTC.tar.gz.tmp-abcdef",
        "backup20240102030405UTC.tar.gz.tmp-abcdefg", "backup20240102030405UTC.tar.gz.tmp-abc.ef"};
    for (const std::string& name : users_files) write_whole_file(tree.base() / name, "the user's");
    fs::create_directory(tree.base() / "folder20240102030405UTC.tar.gz.tmp-abcdef");

    export_dat((tree.base() / "second").string(), tree.context());
    std::vector<std::string> expected = users_files;
    expected.insert(expected.end(),
                    {"dat", "folder20240102030405UTC.tar.gz.tmp-abcdef", "index_root", "second" + stamp + ".tar.gz"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testing::folder_names(tree.base()), expected);
}

// A picture bank larger than an archive may hold would give an export
// that no import could read: it is refused before any archive is written.
// The bank is a sparse file, so nothing of it is stored or read.
TEST_F(ExportDatTest, ABankBeyondTheArchiveLimitsIsRefusedBeforeAnythingIsWritten) {
    fs::resize_file(tree.settings() / "imageBank.json", ArchiveLimits{}.largest_file + 1);
    const auto names_before = testing::folder_names(tree.base());
    EXPECT_THROW(export_dat((tree.base() / "backup").string(), tree.context()), UnreadableArchive);
    EXPECT_EQ(testing::folder_names(tree.base()), names_before);
    EXPECT_EQ(working_directory(), tree.root());
}

TEST_F(ExportDatTest, AnExportedProfileImportsBackUnchanged) {
    Json profile = read_json_text(read_record(tree.settings() / "profile.json"));
    profile["account"] = true;
    write_whole_file(tree.settings() / "profile.json", compact(profile));
    const auto settings = testing::tree_snapshot(tree.settings());
    export_dat((tree.base() / "backup").string(), tree.context());
    write_whole_file(tree.settings() / "5matrix.json", "{}");

    EXPECT_EQ(account_import((tree.base() / ("backup" + stamp + ".tar.gz")).string(), tree.context()), "success");
    EXPECT_EQ(testing::tree_snapshot(tree.settings()), settings);
}

}  // namespace
}  // namespace tq

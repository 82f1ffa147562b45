#include "archive/backups.hpp"

#include "core/files.hpp"
#include "support/file_writing.hpp"
#include "support/import_tree.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

TEST(BackupStamp, WritesDigitsThenTheShortestExactFractionThenUtc) {
    const sys_seconds whole = sys_days{year{2023} / 11 / 15} + hours{12} + minutes{34} + seconds{56};
    const struct {
        system_clock::time_point moment;
        const char* stamp;
    } cases[] = {
        {whole, "20231115123456UTC"},
        {whole + milliseconds{120}, "20231115123456120UTC"},
        {whole + milliseconds{1}, "20231115123456001UTC"},
        {whole + microseconds{123456}, "20231115123456123456UTC"},
        {whole + nanoseconds{123456700}, "20231115123456123456700UTC"},
        {whole + nanoseconds{1}, "20231115123456000000001UTC"},
        {sys_days{year{2024} / 1 / 2} + hours{3} + minutes{4} + seconds{5} + milliseconds{120}, "20240102030405120UTC"},
        {sys_days{year{1970} / 1 / 1}, "19700101000000UTC"},
        {sys_days{year{1970} / 1 / 1} - milliseconds{500}, "19691231235959500UTC"},
    };
    for (const auto& [moment, stamp] : cases) EXPECT_EQ(backup_stamp(moment), stamp);
}

// Names that state no time come first, in byte order; then the stamps by
// the time they state, whatever the length of their fraction, and stamps
// of one instant in byte order.
const std::vector<std::string> backups_oldest_first = {
    "202401010000050000000001UTC.tar.gz",  // ten digits of fraction
    "20240101000005UTC",                   // no ".tar.gz"
    "20240101000005x.tar.gz",              // no "UTC"
    "2024010100000UTC.tar.gz",             // 13 digits
    "x20240101000004UTC.tar.gz",           // not a digit first
    "20240101000004999UTC.tar.gz",
    "20240101000005UTC.tar.gz",
    "20240101000005000000001UTC.tar.gz",
    "20240101000005000002UTC.tar.gz",
    "20240101000005001UTC.tar.gz",
    "20240101000005500UTC.tar.gz",
    "202401010000055UTC.tar.gz",  // the same instant
    "20240101000006UTC.tar.gz",
    "20250101000000UTC.tar.gz",
};

TEST(BackupOrder, GoesByTheTimeTheNamesStateNotByTheirBytes) {
    testing::TempFolder folder;
    // Made newest first, so that neither the listing nor the order of
    // creation gives the answer.
    for (auto name = backups_oldest_first.rbegin(); name != backups_oldest_first.rend(); ++name)
        write_whole_file(folder.path() / *name, "");
    std::vector<std::string> listed;
    for (const fs::path& path : list_backups_oldest_first(folder.path())) listed.push_back(path.filename().string());
    EXPECT_EQ(listed, backups_oldest_first);
}

// Of two back-ups of one second, the one whose stamp has a longer fraction
// sorts first by bytes, yet is the newer: the rotation keeps it.
TEST(AutomaticBackup, TheRotationRemovesTheOlderOfTwoBackupsOfOneSecond) {
    testing::ImportTree tree;
    fs::remove_all(tree.backups());
    fs::create_directory(tree.backups());
    const std::vector<std::string> names = {"20240101000005UTC.tar.gz", "20240101000005000000001UTC.tar.gz",
                                            "20240101000006UTC.tar.gz", "20240101000007UTC.tar.gz",
                                            "20240101000008UTC.tar.gz"};
    for (const std::string& name : names) write_whole_file(tree.backups() / name, "old");

    write_automatic_backup(tree.context());
    EXPECT_EQ(testing::folder_names(tree.backups()),
              (std::vector<std::string>{"20240101000005000000001UTC.tar.gz", "20240101000006UTC.tar.gz",
                                        "20240101000007UTC.tar.gz", "20240101000008UTC.tar.gz",
                                        "20240102030405120UTC.tar.gz"}));
    EXPECT_EQ(tree.context().working_directory.current(), tree.root());
}

}  // namespace
}  // namespace tq

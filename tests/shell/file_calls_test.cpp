/*
 * Checks the two file calls the page can make: reading a file's bytes and listing a folder. Both
 * take a JSON object with a string "path", require an absolute path and throw std::runtime_error
 * with a fixed text naming the path when they cannot serve it.
 */
#include "shell/file_calls.hpp"

#include "core/files.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace tq::testing {
namespace {

namespace fs = std::filesystem;

// Builds the arguments object both calls expect.
Json at(const fs::path& path) { return Json{{"path", path.string()}}; }

// The rejection text of a call that must fail.
template <class Call>
std::string rejection(Call call) {
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no rejection";
}

TEST(ReadFileBytes, GivesTheWholeFileByteForByte) {
    TempFolder folder;
    // The length argument keeps the leading NUL, which the C-string constructor would cut off.
    const std::string bytes("\0\xff\n\"<", 5);
    write_whole_file(folder.path() / "bytes.bin", bytes);
    EXPECT_EQ(read_file_bytes(at(folder.path() / "bytes.bin")), bytes);
}

TEST(ReadFileBytes, RejectsWhatIsNoRegularFileAtAnAbsolutePath) {
    TempFolder folder;
    const auto missing = folder.path() / "missing";
    // A missing path, a folder and a device such as /dev/zero all count as not readable files.
    EXPECT_EQ(rejection([&] { (void)read_file_bytes(at(missing)); }), "not a readable file: " + missing.string());
    EXPECT_EQ(rejection([&] { (void)read_file_bytes(at(folder.path())); }),
              "not a readable file: " + folder.path().string());
    EXPECT_EQ(rejection([&] { (void)read_file_bytes(at("/dev/zero")); }), "not a readable file: /dev/zero");
    // The absolute-path check comes first, so the relative name is refused before any lookup.
    EXPECT_EQ(rejection([&] { (void)read_file_bytes(at("bytes.bin")); }), "the path must be absolute: bytes.bin");
    // No arguments, a bare string, a non-string path or a different key all give the same
    // rejection.
    for (const Json& arguments : {Json(), Json("/x"), Json{{"path", 3}}, Json{{"data", "/x"}}})
        EXPECT_EQ(rejection([&] { (void)read_file_bytes(arguments); }), "a path is required") << arguments;
}

TEST(ListFolder, GivesEntriesSortedByNameWithAbsolutePaths) {
    TempFolder folder;
    write_whole_file(folder.path() / "b.txt", "");
    create_folder(folder.path() / "a");
    write_whole_file(folder.path() / "C", "");
    // Names sort by byte value, so "C" comes before "a". Each entry carries its absolute path and
    // whether it is a folder.
    EXPECT_EQ(list_folder(at(folder.path())),
              (Json{{{"name", "C"}, {"path", (folder.path() / "C").string()}, {"folder", false}},
                    {{"name", "a"}, {"path", (folder.path() / "a").string()}, {"folder", true}},
                    {{"name", "b.txt"}, {"path", (folder.path() / "b.txt").string()}, {"folder", false}}}));
}

// An empty folder gives an empty array, not null.
TEST(ListFolder, GivesAnEmptyListForAnEmptyFolder) {
    TempFolder folder;
    EXPECT_EQ(list_folder(at(folder.path())), Json::array());
}

TEST(ListFolder, RejectsWhatIsNoFolder) {
    TempFolder folder;
    write_whole_file(folder.path() / "file", "x");
    // A file and a missing path give the same "cannot list" rejection.
    for (const auto& path : {folder.path() / "file", folder.path() / "missing"})
        EXPECT_EQ(rejection([&] { (void)list_folder(at(path)); }), "cannot list the folder: " + path.string());
    EXPECT_EQ(rejection([&] { (void)list_folder(at("relative")); }), "the path must be absolute: relative");
}

}  // namespace
}  // namespace tq::testing

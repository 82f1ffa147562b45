/*
 * Tests the path helpers. It covers which names count as one plain name and how a grid file's name
 * is built from a JSON size. It also covers how an account id is taken from a path or from a
 * WorkingDirectory.
 */
#include "core/account_paths.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

using namespace std::string_literals;

TEST(PlainNameTest, OnlyOneNameWithoutStepsOrSlashes) {
    // A name of dots passes unless it is exactly "." or ".."; a backslash passes, while any slash,
    // an empty name or a NUL byte is refused.
    for (const std::string& name : {"abc"s, std::string(64, 'f'), "..."s, "a.b"s, "a\\b"s, " "s})
        EXPECT_TRUE(is_plain_name(name)) << name;
    for (const std::string& name : {""s, "."s, ".."s, "a/b"s, "/"s, "../x"s, "x/"s, "a\0"s})
        EXPECT_FALSE(is_plain_name(name)) << name;
}

TEST(GridFileNameTest, SizeTextThenMatrixJson) {
    // The size's compact JSON text goes before "matrix.json", so null gives "null", 4.0 keeps its
    // ".0" and an array of numbers keeps its brackets.
    EXPECT_EQ(grid_file_name(Json(5)), "5matrix.json");
    EXPECT_EQ(grid_file_name(Json(10)), "10matrix.json");
    EXPECT_EQ(grid_file_name(Json()), "nullmatrix.json");
    EXPECT_EQ(grid_file_name(Json(4.0)), "4.0matrix.json");
    EXPECT_EQ(grid_file_name(Json(-3)), "-3matrix.json");
    EXPECT_EQ(grid_file_name(Json::array({1, 2})), "[1,2]matrix.json");
    // A string, an object or an array holding a string throws.
    for (const Json& size : {Json("5"), Json("../x"), Json::array({"a"}), Json{{"k", 1}}})
        EXPECT_THROW((void)grid_file_name(size), std::exception) << size.dump();
}

TEST(AccountId, IsTheSecondPieceFromTheEnd) {
    const struct {
        const char* path;
        const char* id;
    } cases[] = {
        {"/home/u/data/dat/accounts/X/root", "X"},
        {"/srv/base/index_root", "base"},
        {"/x", ""},
        {"/", ""},
        {"a/b", "a"},
        {"a/", "a"},
    };
    // Empty pieces count: "/x" yields the empty piece before "x", and "a/" yields "a" before the
    // empty last piece.
    for (const auto& [path, id] : cases) EXPECT_EQ(account_id_of(path), id) << path;
}

TEST(AccountId, FailsWithoutTwoPiecesOrOnNonUtf8) {
    for (const char* path : {"", "root", "/data/\xff\xfe/root"})
        EXPECT_THROW((void)account_id_of(path), CommandFailure) << path;
}

TEST(AccountId, FollowsTheWorkingDirectory) {
    testing::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "dat" / "accounts" / "f00d" / "root");
    WorkingDirectory here(folder.path() / "dat" / "accounts" / "f00d" / "root");
    EXPECT_EQ(current_account_id(here), "f00d");
    // Four levels up the current folder is the temp folder itself, so the id becomes the name of
    // its parent.
    here.move_to("../../../../");
    EXPECT_EQ(current_account_id(here), folder.path().parent_path().filename().string());
}

}  // namespace

}  // namespace tq

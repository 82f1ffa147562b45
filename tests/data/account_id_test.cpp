/*
 * Checks account_id_of, which names the account by the second-to-last piece of a path, and
 * current_account_id, which applies it to the working directory. A path of fewer than two pieces,
 * or one holding bytes that are not UTF-8, fails.
 */
#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

// A leading slash forms a piece with an empty name, so "/x" and "/" give an empty id. A trailing
// slash leaves an empty last piece, so "a/" gives "a".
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
    // After climbing four levels the directory is the temporary folder itself, so the id is the
    // name of the folder that holds it.
    here.move_to("../../../../");
    EXPECT_EQ(current_account_id(here), folder.path().parent_path().filename().string());
}

}  // namespace
}  // namespace tq

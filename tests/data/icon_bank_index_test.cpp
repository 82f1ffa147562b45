/*
 * Tests check_icons, which looks a site's image up by name, in any letter case, in
 * website_image.json at the base folder. A change to that file must show on the next call, even
 * when the size, inode and modification time are unchanged, so the test requires that the bank's
 * text itself decides. The tests also cover the TextKeyedCache behind it. A parsed IconBankIndex
 * is reused only while the text is identical and is kept per command context, and a parse that
 * fails leaves the entry already held.
 */
#include "data/icon_bank_index.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"
#include "support/account_fixture.hpp"
#include "support/file_writing.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tq::testing {
namespace {

// A fixed 64-character account id, distinct from the other test files.
const std::string id = std::string(64, 'e');

// A one-entry bank; every variant has the same length.
std::string bank(const std::string& name, const std::string& icon) {
    // "github" and "gitlab" have the same length, as do the data texts used, so every variant has
    // the same byte length as the first bank.
    return R"({"sites":[{"name":")" + name + R"(","image":")" + icon + R"("}]})";
}

// When stat fails, the expectation records the failure and the zeroed struct is still returned.
struct stat file_status(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status;
}

class IconBankChangeTest : public ::testing::Test {
protected:
    // The account record is an empty object. The bank lives in the base folder, not in the
    // account.
    IconBankChangeTest() {
        folder.add_account(id, "{}");
        folder.write("website_image.json", bank("github", "data:aaaa"));
        folder.enter_account(id);
    }

    // Rewrites the bank in place (same file, same length) and puts its old
    // times back, as a copy that keeps times would: only the bytes differ.
    void rewrite_keeping_times(const std::string& text) {
        const auto path = folder.path("website_image.json");
        const struct stat before = file_status(path);
        write_whole_file(path, text);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        // With flags 0, this sets the access and modification times back to the saved ones. The
        // assertions then prove that inode, size and mtime match, so only the bytes differ.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        const struct stat after = file_status(path);
        ASSERT_EQ(after.st_ino, before.st_ino);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }

    AccountFixture folder;
};

// The lookups use "GitHub" and "GITLAB" to show that case does not matter, and a name absent from
// the bank answers fail. The third step is broken JSON of the same length, which gives no answer.
// The fourth restores the first text and must be seen again.
TEST_F(IconBankChangeTest, ARewriteOfTheSameSizeAndTimesCountsFromTheNextCall) {
    EXPECT_EQ(folder.call("check_icons", "GitHub"), answer("data:aaaa"));
    const struct {
        std::string bank;
        std::string github;
        std::string gitlab;
    } steps[] = {
        {bank("github", "data:bbbb"), answer("data:bbbb"), answer("fail")},
        {bank("gitlab", "data:bbbb"), answer("fail"), answer("data:bbbb")},
        {R"({"sites":[{"name":"github","image":"data:bbbb"}]x)", no_answer, no_answer},
        {bank("github", "data:aaaa"), answer("data:aaaa"), answer("fail")},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(step.bank.size(), bank("github", "data:aaaa").size());
        rewrite_keeping_times(step.bank);
        EXPECT_EQ(folder.call("check_icons", "github"), step.github) << step.bank;
        EXPECT_EQ(folder.call("check_icons", "GITLAB"), step.gitlab) << step.bank;
    }
}

TEST_F(IconBankChangeTest, AReplacedFileCountsFromTheNextCall) {
    EXPECT_EQ(folder.call("check_icons", "github"), answer("data:aaaa"));
    folder.write("website_image.json.new", bank("github", "data:cccc"));
    // The rename gives the path a new file, so a new inode stands behind the same name.
    std::filesystem::rename(folder.path("website_image.json.new"), folder.path("website_image.json"));
    EXPECT_EQ(folder.call("check_icons", "github"), answer("data:cccc"));
}

// The parsed bank is kept in the context of the commands that read it, and
// in no other.
TEST_F(IconBankChangeTest, TheLookUpKeepsTheParsedBankInItsOwnContext) {
    EXPECT_EQ(folder.call("check_icons", "github"), answer("data:aaaa"));
    int parses = 0;
    auto counted = [&parses](const std::string& text) {
        ++parses;
        return IconBankIndex(read_json_text(text));
    };
    // The text equals what check_icons just parsed, so value_of returns the kept index without
    // calling the parser. A fresh fixture has its own context and must parse once.
    const auto kept = folder.context().icon_bank.value_of<IconBankIndex>(bank("github", "data:aaaa"), counted);
    EXPECT_EQ(parses, 0);
    ASSERT_NE(kept->find("github"), nullptr);
    EXPECT_EQ(*kept->find("github"), "data:aaaa");
    AccountFixture other;
    (void)other.context().icon_bank.value_of<IconBankIndex>(bank("github", "data:aaaa"), counted);
    EXPECT_EQ(parses, 1);
}

// icon_bank_index is compared by pointer. The same text returns the same object. A changed text
// gives a new one while the first stays readable. A text that fails to parse throws, and
// afterwards the changed text still returns its kept object.
TEST(IconBankCache, KeepsTheIndexOnlyWhileTheTextIsTheSame) {
    TextKeyedCache cache;
    const auto first = icon_bank_index(bank("github", "data:aaaa"), cache);
    EXPECT_EQ(icon_bank_index(bank("github", "data:aaaa"), cache), first);
    const auto changed = icon_bank_index(bank("github", "data:bbbb"), cache);
    EXPECT_NE(changed, first);
    ASSERT_NE(changed->find("github"), nullptr);
    EXPECT_EQ(*changed->find("github"), "data:bbbb");
    EXPECT_EQ(*first->find("github"), "data:aaaa");
    EXPECT_THROW((void)icon_bank_index("{", cache), CommandFailure);
    EXPECT_EQ(icon_bank_index(bank("github", "data:bbbb"), cache), changed);
}

}  // namespace
}  // namespace tq::testing

/*
 * Checks the built-in page table: pages are keyed by their path with a leading slash, looked up by
 * exact match only, stored gzip-compressed and inflated back to the bytes of the source files,
 * while damaged data is refused.
 */
#include "shell/page_table.hpp"

#include "core/files.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tq {
[[nodiscard]] PageTable test_pages();
}

namespace tq::testing {
namespace {

// Copies the compressed bytes so that each test can damage its own copy.
std::string compressed_index() { return std::string(find_page(test_pages(), "/index.html")->compressed); }

// The paths come back in sorted order.
TEST(PageTable, KeysEveryPageByItsPathFromTheFolder) {
    std::vector<std::string> paths;
    for (const auto& entry : test_pages()) paths.emplace_back(entry.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/check.js", "/fixture.json", "/index.html"}));
}

// No prefix, case, suffix or missing-slash variant finds a page.
TEST(PageTable, FindsOnlyTheExactPath) {
    for (const char* path : {"index.html", "/index.htm", "/INDEX.html", "/index.html/", "/", ""})
        EXPECT_FALSE(find_page(test_pages(), path)) << path;
}

TEST(PageTable, StoresPagesCompressedAndGivesBackTheirBytes) {
    const auto entry = find_page(test_pages(), "/index.html");
    ASSERT_TRUE(entry);
    // Every gzip stream starts with the bytes 1f 8b.
    EXPECT_EQ(entry->compressed.substr(0, 2), "\x1f\x8b");
    EXPECT_EQ(inflate_gzip(entry->compressed), read_record(TQ_SHELL_PAGES "/index.html"));
}

TEST(PageTable, RefusesDamagedData) {
    const auto whole = compressed_index();
    auto flipped = whole;
    // XOR with a non-zero value always changes the byte, so the middle of the stream is damaged.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x55);
    for (const auto& damaged : {whole.substr(0, whole.size() - 1), whole.substr(0, 10), whole + "x", flipped,
                                std::string(), std::string("plain text")})
        EXPECT_THROW((void)inflate_gzip(damaged), std::runtime_error) << damaged.size();
}

}  // namespace
}  // namespace tq::testing

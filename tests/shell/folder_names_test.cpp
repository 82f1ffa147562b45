/*
 * Checks that each data folder gets its own application id and its own web cache folder, both
 * derived from the SHA-256 hex of the folder's path.
 */
#include "shell/folder_names.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tq {
// Declared here so that the configuration below can be built from the test page table.
[[nodiscard]] PageTable test_pages();
}

namespace tq::testing {
namespace {

const ShellConfig config = program_configuration(test_pages());

// printf %s /data | sha256sum
const std::string data_digest = "bd47413b5c03dfc6e4b5b8143fe205eae10ecaf0c28b426be98d74cff48c7453";

TEST(FolderNames, EachDataFolderHasAnApplicationIdOfItsOwn) {
    const std::string id = instance_id(config, "/data");

    // The id ends with "f" followed by the path's digest, and GIO must accept it as an application
    // id.
    EXPECT_EQ(id, "tarvolin.quellars.beta2.f" + data_digest);
    EXPECT_TRUE(g_application_id_is_valid(id.c_str()));
    EXPECT_NE(id, instance_id(config, "/data/other"));
}

TEST(FolderNames, EachDataFolderHasAWebCacheOfItsOwnAmongTheUsersCaches) {
    const std::filesystem::path cache = web_cache_folder(config, "/data");

    // The cache folder sits under the user's cache folder and is named by the same digest as the
    // id.
    EXPECT_EQ(cache, std::filesystem::path(g_get_user_cache_dir()) / "tarvolin-quellars" / data_digest);
    EXPECT_NE(cache, web_cache_folder(config, "/data/other"));
}

}  // namespace
}  // namespace tq::testing

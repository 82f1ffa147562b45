/*
 * Checks that a served path's MIME type follows its file extension.
 */
#include "shell/mime_types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tq::testing {
namespace {

// Only the last extension counts, and its letter case is ignored. A dot in a folder name, a
// trailing dot or an unknown extension such as .gz gives application/octet-stream.
TEST(MimeTypes, FollowTheExtension) {
    const std::pair<std::string, std::string> cases[] = {
        {"/index.html", "text/html"},
        {"/js/app.JS", "text/javascript"},
        {"/style/main.css", "text/css"},
        {"/data.json", "application/json"},
        {"/img/logo.svg", "image/svg+xml"},
        {"/img/a.b.png", "image/png"},
        {"/img/photo.jpeg", "image/jpeg"},
        {"/fonts/x.woff2", "font/woff2"},
        {"/no_extension", "application/octet-stream"},
        {"/folder.png/file", "application/octet-stream"},
        {"/trailing.", "application/octet-stream"},
        {"/archive.tar.gz", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(mime_type(path), type) << path;
}

}  // namespace
}  // namespace tq::testing

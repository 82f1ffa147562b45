/*
 * Maps a page path to a content type by its last extension. lower_extension takes the part after
 * the last dot of the final path component and lowercases it, and mime_type looks that up by
 * linear search in a fixed table of 19 pairs.
 */
#include "shell/mime_types.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace tq {
namespace {

// clang-format off
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> types{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"txt", "text/plain"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"wasm", "application/wasm"},
}};
// clang-format on

std::string lower_extension(std::string_view path) {
    // rfind gives npos when there is no slash, and npos + 1 wraps to 0, so the whole path becomes
    // the name.
    const auto name = path.substr(path.rfind('/') + 1);
    // Only the final component is searched, so "a.b/readme" has no extension, and "archive.tar.gz"
    // gives "gz".
    const auto dot = name.rfind('.');
    // A name without a dot yields an empty extension, which matches no entry and falls through to
    // the default type.
    if (dot == std::string_view::npos) return {};
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

std::string_view mime_type(std::string_view path) {
    const auto extension = lower_extension(path);
    const auto found =
        std::find_if(types.begin(), types.end(), [&](const auto& type) { return type.first == extension; });
    return found == types.end() ? "application/octet-stream" : found->second;
}

}  // namespace tq

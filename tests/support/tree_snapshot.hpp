#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tq::testing {

// Everything here reads a folder exactly as it stands on disk: links are
// never followed and files are read as plain bytes, so that a replacement a
// crash cut short is seen as it was left, not finished first.

// One entry below a folder: its path relative to the folder, its full path
// and its own status (lstat).
struct TreeEntry {
    std::string name;
    std::filesystem::path path;
    struct stat status;
};

// Every entry below the folder, at any depth, sorted by name.
[[nodiscard]] std::vector<TreeEntry> tree_entries(const std::filesystem::path& folder);

// Every path below folder, as relative text, with what it holds: a file's
// bytes, "<folder>", "-> target" for a link, or "<other>".
using TreeSnapshot = std::map<std::string, std::string>;
[[nodiscard]] TreeSnapshot tree_snapshot(const std::filesystem::path& folder);

// Makes the snapshot's folders and files below folder (links and "<other>"
// aside), each folder's parents first.
void write_tree(const std::filesystem::path& folder, const TreeSnapshot& snapshot);

// The snapshot without the paths at or below the relative path skipped.
[[nodiscard]] TreeSnapshot without(TreeSnapshot snapshot, const std::string& skipped);

}  // namespace tq::testing

/*
 * Reads a folder tree without following links, into entries sorted by name and into a map from
 * relative name to content text. It can also write such a map back as folders and files, and drop
 * paths from it by prefix. tree_entries lstats every entry, and tree_snapshot turns each entry
 * into text through content_of. write_tree and without work on the map alone.
 */
#include "support/tree_snapshot.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tq::testing {
namespace {

namespace fs = std::filesystem;

// The file's bytes as they are, with no recovery of any kind before.
std::string bytes_as_they_stand(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A missing or unopenable file throws rather than yielding an empty string, which would read
    // like a real empty file.
    if (!file) throw fs::filesystem_error("cannot open", path, std::make_error_code(std::errc::io_error));
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw fs::filesystem_error("cannot read", path, std::make_error_code(std::errc::io_error));
    return bytes;
}

std::string content_of(const TreeEntry& entry) {
    // The status came from lstat, so a link is classed as a link here and never as what it points
    // to.
    const mode_t mode = entry.status.st_mode;
    if (S_ISLNK(mode)) return "-> " + fs::read_symlink(entry.path).string();
    if (S_ISDIR(mode)) return "<folder>";
    if (S_ISREG(mode)) return bytes_as_they_stand(entry.path);
    return "<other>";
}

}  // namespace

std::vector<TreeEntry> tree_entries(const fs::path& folder) {
    std::vector<TreeEntry> entries;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        TreeEntry entry{item.path().lexically_relative(folder).string(), item.path(), {}};
        if (::lstat(entry.path.c_str(), &entry.status) != 0)
            throw fs::filesystem_error("cannot lstat", entry.path, std::error_code(errno, std::generic_category()));
        entries.push_back(std::move(entry));
    }
    // Sorting by relative name makes the result independent of directory iteration order, and a
    // parent sorts before its children, e.g. "a" before "a/b".
    std::ranges::sort(entries, {}, &TreeEntry::name);
    return entries;
}

TreeSnapshot tree_snapshot(const fs::path& folder) {
    TreeSnapshot snapshot;
    for (const TreeEntry& entry : tree_entries(folder)) snapshot[entry.name] = content_of(entry);
    return snapshot;
}

void write_tree(const fs::path& folder, const TreeSnapshot& snapshot) {
    for (const auto& [name, content] : snapshot) {
        if (content == "<folder>") {
            fs::create_directories(folder / name);
            continue;
        }
        // Parents are created first, so a file is still written when the snapshot has no
        // "<folder>" entry for its folder.
        fs::create_directories((folder / name).parent_path());
        std::ofstream file(folder / name, std::ios::binary);
        file << content;
        if (!file) throw fs::filesystem_error("cannot write", folder / name, std::make_error_code(std::errc::io_error));
    }
}

TreeSnapshot without(TreeSnapshot snapshot, const std::string& skipped) {
    std::erase_if(snapshot, [&](const auto& item) {
        const std::string& name = item.first;
        // The appended slash keeps a sibling that merely shares the prefix: skipping "a" removes
        // "a" and "a/b" but keeps "ab".
        return name == skipped || name.starts_with(skipped + "/");
    });
    return snapshot;
}

}  // namespace tq::testing

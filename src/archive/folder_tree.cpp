/*
 * Whole-folder file system steps built on two helpers: type_without_following_links reports what a
 * path is without following a link and treats a missing path as a type rather than an error, and
 * sync_one fsyncs one path opened without following a link. Every step that changes the disk first
 * passes check_file_operation. entries_to_merge works out the whole rename list before
 * merge_entries performs it, so a conflict fails before anything is renamed.
 */
#include "archive/folder_tree.hpp"

#include "core/failure.hpp"
#include "core/file_descriptor.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <set>

namespace tq {
namespace {

namespace fs = std::filesystem;

fs::file_type type_without_following_links(const fs::path& path) {
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    // A missing path reports an error along with not_found; that case is returned instead of
    // failing, so callers can test for absence.
    if (error && status.type() != fs::file_type::not_found) fail("cannot inspect " + path.string());
    return status.type();
}

void sync_one(const fs::path& path, int flags) {
    check_file_operation();
    // O_NOFOLLOW makes the open fail on a link, so a link is never synced through; callers add
    // O_DIRECTORY for folders.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) fail("cannot sync " + path.string());
}

void collect_entries_to_merge(const fs::path& staging, const fs::path& target, const fs::path& below,
                              std::vector<fs::path>& entries) {
    for (const fs::path& entry : list_folder(staging / below)) {
        const fs::path name = below / entry.filename();
        const fs::file_type present = type_without_following_links(target / name);
        if (present == fs::file_type::not_found) {
            entries.push_back(name);
            continue;
        }
        // Only a folder present on both sides is looked into; a file in both, or a folder meeting
        // a file or link, fails the whole merge.
        if (present != fs::file_type::directory || type_without_following_links(entry) != fs::file_type::directory)
            fail("already present: " + (target / name).string());
        collect_entries_to_merge(staging, target, name, entries);
    }
}

}  // namespace

void sync_tree(const fs::path& folder) {
    for (const fs::path& entry : list_folder(folder)) {
        const fs::file_type type = type_without_following_links(entry);
        // Children are synced before the folder itself, so the folder's entries are on disk before
        // it is.
        if (type == fs::file_type::directory) sync_tree(entry);
        if (type == fs::file_type::regular) sync_one(entry, 0);
    }
    sync_one(folder, O_DIRECTORY);
}

void rename_entry(const fs::path& from, const fs::path& to) {
    check_file_operation();
    // The is_missing check keeps the rename from replacing an existing file.
    if (!is_missing(to) || ::rename(from.c_str(), to.c_str()) != 0) fail("cannot rename " + from.string());
}

void exchange_folders(const fs::path& first, const fs::path& second) {
    if (type_without_following_links(first) != fs::file_type::directory ||
        type_without_following_links(second) != fs::file_type::directory)
        fail("only folders are exchanged");
    check_file_operation();
    // RENAME_EXCHANGE swaps both names in one step and needs both paths to exist.
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
        fail("cannot exchange " + first.string() + " and " + second.string());
    // The parent folders are synced so the swap itself survives a power cut; a shared parent is
    // synced once.
    sync_folder(first.parent_path());
    if (second.parent_path() != first.parent_path()) sync_folder(second.parent_path());
}

void copy_tree(const fs::path& from, const fs::path& to) {
    check_file_operation();
    if (!is_missing(to)) fail("already present: " + to.string());
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) fail("cannot copy " + from.string());
}

std::vector<fs::path> entries_to_merge(const fs::path& staging, const fs::path& target) {
    std::vector<fs::path> entries;
    collect_entries_to_merge(staging, target, {}, entries);
    return entries;
}

void merge_entries(const fs::path& staging, const fs::path& target, const std::vector<fs::path>& entries) {
    // The set holds each receiving folder once, so it is synced once after all renames, however
    // many entries it took in.
    std::set<fs::path> receiving;
    for (const fs::path& entry : entries) {
        rename_entry(staging / entry, target / entry);
        receiving.insert((target / entry).parent_path());
    }
    for (const fs::path& folder : receiving) sync_folder(folder);
}

ScratchFolder::ScratchFolder(fs::path path) : path_(std::move(path)) {
    remove_tree(path_);
    create_folder(path_);
}

ScratchFolder::~ScratchFolder() {
    if (removed_) return;
    try {
        remove_tree(path_);
    } catch (...) {
        // The next run removes what is left before it starts.
    }
}

void ScratchFolder::remove() {
    remove_tree(path_);
    removed_ = true;
}

}  // namespace tq

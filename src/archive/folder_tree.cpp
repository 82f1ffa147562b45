#include "archive/folder_tree.hpp"

#include "core/failure.hpp"
#include "core/file_descriptor.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tq {
namespace {

namespace fs = std::filesystem;

fs::file_type type_without_following_links(const fs::path& path) {
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    if (error && status.type() != fs::file_type::not_found) fail("cannot inspect " + path.string());
    return status.type();
}

void sync_one(const fs::path& path, int flags) {
    check_file_operation();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) fail("cannot sync " + path.string());
}

void require_mergeable(const fs::path& staging, const fs::path& target) {
    for (const fs::path& entry : list_folder(staging)) {
        const fs::path destination = target / entry.filename();
        const fs::file_type present = type_without_following_links(destination);
        if (present == fs::file_type::not_found) continue;
        if (present != fs::file_type::directory || type_without_following_links(entry) != fs::file_type::directory)
            fail("already present: " + destination.string());
        require_mergeable(entry, destination);
    }
}

void move_entries(const fs::path& staging, const fs::path& target) {
    for (const fs::path& entry : list_folder(staging)) {
        const fs::path destination = target / entry.filename();
        if (is_missing(destination)) {
            rename_entry(entry, destination);
        } else {
            move_entries(entry, destination);
        }
    }
    sync_folder(target);
}

}  // namespace

void sync_tree(const fs::path& folder) {
    for (const fs::path& entry : list_folder(folder)) {
        const fs::file_type type = type_without_following_links(entry);
        if (type == fs::file_type::directory) sync_tree(entry);
        if (type == fs::file_type::regular) sync_one(entry, 0);
    }
    sync_one(folder, O_DIRECTORY);
}

void rename_entry(const fs::path& from, const fs::path& to) {
    check_file_operation();
    if (!is_missing(to) || ::rename(from.c_str(), to.c_str()) != 0) fail("cannot rename " + from.string());
}

void exchange_folders(const fs::path& first, const fs::path& second) {
    if (type_without_following_links(first) != fs::file_type::directory || type_without_following_links(second) != fs::file_type::directory)
        fail("only folders are exchanged");
    check_file_operation();
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
        fail("cannot exchange " + first.string() + " and " + second.string());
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

void merge_tree_into(const fs::path& staging, const fs::path& target) {
    require_mergeable(staging, target);
    move_entries(staging, target);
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

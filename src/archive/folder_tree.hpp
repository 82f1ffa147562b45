#pragma once

#include <filesystem>
#include <vector>

namespace tq {

// Whole-folder steps of the data folder's multi-step changes. Each changing
// step passes the file-fault check first, so tests can stop it anywhere.

// Syncs every file and folder below folder and folder itself, so that a
// later rename cannot publish content that a power cut would lose. Links
// are neither followed nor synced.
void sync_tree(const std::filesystem::path& folder);

// Renames one file or folder (a link as itself) to a path where nothing
// exists.
void rename_entry(const std::filesystem::path& from, const std::filesystem::path& to);

// Swaps two folders in one step, so that a crash sees either both old or
// both new: the file systems this runs on (ext4, btrfs, xfs, tmpfs) offer
// that; one that does not fails the call before anything changes.
void exchange_folders(const std::filesystem::path& first, const std::filesystem::path& second);

// Copies a file or a folder with its content to a path where nothing
// exists, following links.
void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to);

// What a merge of everything inside staging into target renames, as paths
// relative to both: each entry missing from target, whole; a folder
// present in both is looked into. Anything else already present fails.
[[nodiscard]] std::vector<std::filesystem::path> entries_to_merge(const std::filesystem::path& staging,
                                                                  const std::filesystem::path& target);

// Renames those entries from staging into target and syncs the folders
// that took them in. Staging's emptied folders stay behind.
void merge_entries(const std::filesystem::path& staging, const std::filesystem::path& target,
                   const std::vector<std::filesystem::path>& entries);

// A folder for one command's intermediate files. Whatever an earlier run
// left at its path is removed first and the folder made anew, empty; it
// goes again with its content when the object does, on failure as well.
class ScratchFolder {
public:
    explicit ScratchFolder(std::filesystem::path path);
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Removes it now; a failure here fails the command.
    void remove();

private:
    std::filesystem::path path_;
    bool removed_ = false;
};

}  // namespace tq

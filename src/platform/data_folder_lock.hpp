#pragma once

#include "core/file_descriptor.hpp"

#include <filesystem>
#include <stdexcept>

namespace tq {

// The lock file in the base folder. No command lists the base folder, and
// no archive takes anything from it, so the file is never archived,
// exported or imported.
inline constexpr const char* data_folder_lock_name = ".tarvolin-quellars.lock";

// The base folder cannot be entered or written, or its lock file cannot be
// opened; the text names what failed, the path and the system's reason.
class DataFolderUnusable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another process holds the base folder's lock.
class DataFolderInUse : public DataFolderUnusable {
public:
    using DataFolderUnusable::DataFolderUnusable;
};

// The base folder a start in this folder works on: the start folder, or its
// parent when the dev marker lies in it. Absolute and canonical. Throws
// DataFolderUnusable when the start folder cannot be entered.
[[nodiscard]] std::filesystem::path base_folder_of(const std::filesystem::path& start_folder);

// One process per data folder: an exclusive flock on the lock file of a
// base folder, held while the object lives. The kernel drops it when the
// process ends, however it ends, so a kill leaves no stale lock.
class DataFolderLock {
public:
    // The lock of the base folder. Throws DataFolderInUse when another
    // holder has it, and DataFolderUnusable when the folder cannot be
    // entered or written, or its lock file cannot be opened: a start that
    // went on would answer no command.
    [[nodiscard]] static DataFolderLock take(const std::filesystem::path& base_folder);

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

private:
    DataFolderLock(FileDescriptor lock_file, std::filesystem::path folder)
        : lock_file_(std::move(lock_file)), folder_(std::move(folder)) {}

    FileDescriptor lock_file_;
    std::filesystem::path folder_;
};

}  // namespace tq

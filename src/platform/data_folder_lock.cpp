#include "platform/data_folder_lock.hpp"

#include "core/account_paths.hpp"
#include "core/files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tq {
namespace {

namespace fs = std::filesystem;

// What could not be done, to which path, and the system's reason.
DataFolderUnusable unusable(const std::string& what, const fs::path& path, int error) {
    return DataFolderUnusable("cannot " + what + " " + path.string() + ": " + std::generic_category().message(error));
}

// The folder, open as a place to reach files from. A folder the process
// can neither enter nor write would answer no command; found here, it
// stops the start instead.
FileDescriptor usable_folder(const fs::path& folder) {
    FileDescriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (opened.get() < 0 || ::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0)
        throw unusable("enter the data folder", folder, errno);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        throw unusable("write the data folder", folder, errno);
    return opened;
}

}  // namespace

fs::path base_folder_of(const fs::path& start_folder) {
    std::error_code error;
    const fs::path start = fs::canonical(start_folder, error);
    if (error) throw unusable("enter the start folder", start_folder, error.value());
    // Whether the dev marker lies in a folder that cannot be entered is
    // unknown, and so is the base folder.
    if (::faccessat(AT_FDCWD, start.c_str(), X_OK, AT_EACCESS) != 0)
        throw unusable("enter the start folder", start, errno);
    return is_missing(start / dev_marker_from_start) ? start : start.parent_path();
}

DataFolderLock DataFolderLock::take(const fs::path& base_folder) {
    const FileDescriptor folder = usable_folder(base_folder);
    FileDescriptor lock_file(
        ::openat(folder.get(), data_folder_lock_name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, private_file_mode));
    if (lock_file.get() < 0) throw unusable("open the lock file", base_folder / data_folder_lock_name, errno);
    if (::flock(lock_file.get(), LOCK_EX | LOCK_NB) == 0) return DataFolderLock(std::move(lock_file), base_folder);
    if (errno == EWOULDBLOCK)
        throw DataFolderInUse("the data folder " + base_folder.string() + " is in use by another process");
    throw unusable("lock the data folder", base_folder, errno);
}

}  // namespace tq

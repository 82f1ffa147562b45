#include "archive/unpack_folder.hpp"

#include "archive/archive_limits.hpp"
#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tq {
namespace {

constexpr mode_t read_only_file_mode = 0400;
constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Fails for the name that could not be made. When the archive's own names
// are the cause (a file where its later entry wants a folder, a folder
// where one wants a file, a step too long for the system) the archive is
// unreadable; any other cause is the disk's.
[[noreturn]] void fail_making(const char* what, const std::string& name) {
    const int cause = errno;
    const std::string text = what + name;
    if (cause == ENOTDIR || cause == EISDIR || cause == ENAMETOOLONG) throw UnreadableArchive(text);
    fail(text);
}

// Opens the folder name inside parent, creating it when nothing is there.
// A link, a file or anything else in its place fails.
FileDescriptor enter_folder(int parent, const std::string& name) {
    require_plain_name(name);
    int fd = ::openat(parent, name.c_str(), folder_flags);
    if (fd < 0 && errno == ENOENT) {
        check_file_operation();
        if (::mkdirat(parent, name.c_str(), private_folder_mode) != 0 && errno != EEXIST)
            fail_making("cannot create ", name);
        fd = ::openat(parent, name.c_str(), folder_flags);
    }
    if (fd < 0) fail_making("not a folder: ", name);
    return FileDescriptor(fd);
}

int open_new_file(int folder, const std::string& name, mode_t mode) {
    return ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

}  // namespace

UnpackFolder::UnpackFolder(const std::filesystem::path& folder) : folder_(::open(folder.c_str(), folder_flags)) {
    if (folder_.get() < 0) fail("cannot open " + folder.string());
}

FileDescriptor UnpackFolder::open_parent(const NameSteps& steps) const {
    FileDescriptor current(::dup(folder_.get()));
    if (current.get() < 0) fail("cannot open the unpack folder");
    for (std::size_t step = 0; step + 1 < steps.size(); ++step) current = enter_folder(current.get(), steps[step]);
    return current;
}

void UnpackFolder::add_folder(const NameSteps& steps) {
    const FileDescriptor parent = open_parent(steps);
    [[maybe_unused]] const FileDescriptor folder = enter_folder(parent.get(), steps.back());
}

FileDescriptor UnpackFolder::create_file(const NameSteps& steps, bool read_only) {
    const FileDescriptor parent = open_parent(steps);
    const std::string& name = steps.back();
    require_plain_name(name);
    const mode_t mode = read_only ? read_only_file_mode : private_file_mode;
    check_file_operation();
    int fd = open_new_file(parent.get(), name, mode);
    // Whatever holds the name (an earlier entry of the same name, or a
    // link) loses it; a link's target is never opened.
    if (fd < 0 && errno == EEXIST) {
        check_file_operation();
        if (::unlinkat(parent.get(), name.c_str(), 0) != 0) fail_making("cannot replace ", name);
        fd = open_new_file(parent.get(), name, mode);
    }
    if (fd < 0) fail_making("cannot create ", name);
    return FileDescriptor(fd);
}

}  // namespace tq

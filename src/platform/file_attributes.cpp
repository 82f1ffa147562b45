#include "platform/file_attributes.hpp"

#include "core/file_descriptor.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cstdint>

namespace tq {
namespace {

// The file itself when it is a regular file, else nothing (-1): a link in
// its place is not followed, and a FIFO is opened without waiting for a
// writer and then left alone, as is anything else.
FileDescriptor open_regular_file(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status {};
    if (fd.get() >= 0 && (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))) return FileDescriptor(-1);
    return fd;
}

bool on_fat_volume(int fd) {
    struct statfs volume {};
    if (::fstatfs(fd, &volume) != 0) return false;
    return volume.f_type == MSDOS_SUPER_MAGIC || volume.f_type == EXFAT_SUPER_MAGIC;
}

// Sets the file's FAT attributes through the kernel's FAT driver, which
// keeps the folder and volume bits itself; elsewhere nothing happens.
void set_fat_attributes(int fd, std::uint32_t attributes) {
    if (on_fat_volume(fd)) ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes);
}

}  // namespace

void set_normal_attributes(const std::filesystem::path& path) {
    const FileDescriptor fd = open_regular_file(path);
    if (fd.get() < 0) return;
    set_fat_attributes(fd.get(), ATTR_NONE);
    struct stat status {};
    if (::fstat(fd.get(), &status) == 0) ::fchmod(fd.get(), (status.st_mode & 07777) | S_IWUSR);
}

void set_hidden_attributes(const std::filesystem::path& path) {
    const FileDescriptor fd = open_regular_file(path);
    if (fd.get() >= 0) set_fat_attributes(fd.get(), ATTR_HIDDEN);
}

}  // namespace tq

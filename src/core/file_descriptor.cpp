/*
 * Closes owned descriptors and writes byte runs to them, resuming after interrupted or partial
 * writes. write_all counts as one fault-checked file operation, while write_piece leaves that
 * check to callers that write in pieces.
 */
#include "core/file_descriptor.hpp"

#include "core/failure.hpp"
#include "core/file_faults.hpp"

#include <unistd.h>

#include <cerrno>

namespace tq {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// Gives up ownership before closing, so the destructor never closes this number again, even when
// close reports an error.
bool FileDescriptor::close_checked() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

void write_all(int fd, std::string_view bytes) {
    check_file_operation();
    write_piece(fd, bytes);
}

void write_piece(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) fail("write failed");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace tq

#pragma once

#include <string_view>

namespace tq {

// Owns a POSIX file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool close_checked();

private:
    int fd_;
};

// Writes every byte, resuming after interrupted or partial writes.
void write_all(int fd, std::string_view bytes);

// The same for one piece of a write that comes in pieces: the write as a
// whole is one file operation, checked once before its first piece.
void write_piece(int fd, std::string_view bytes);

}  // namespace tq

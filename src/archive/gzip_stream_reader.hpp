#pragma once

#include "archive/archive_limits.hpp"

#include <zlib.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tq {

// A gzip stream that began as one but does not check out: its compressed
// data is corrupt, its CRC-32 or length trailer does not match what it
// holds, it is cut off, or other bytes follow it.
class DamagedGzipStream : public UnreadableArchive {
public:
    using UnreadableArchive::UnreadableArchive;
};

// Inflates exactly one gzip member from an open file, from its current
// offset. A file that does not begin with a gzip header fails as no gzip
// stream (UnreadableArchive); once the header is read, every fault of the
// stream is a DamagedGzipStream. The trailer is checked by inflating up to
// it, so only finish() vouches for the whole stream.
class GzipStreamReader {
public:
    // Reads from fd, which stays the caller's; more than most_bytes of
    // inflated content fails, so that no stream can keep the reader busy
    // for long.
    GzipStreamReader(int fd, std::uint64_t most_bytes);
    GzipStreamReader(const GzipStreamReader&) = delete;
    GzipStreamReader& operator=(const GzipStreamReader&) = delete;
    ~GzipStreamReader();

    // The next inflated bytes, valid until the next call; empty once the
    // member's trailer has been read and matched.
    [[nodiscard]] std::string_view read();

    // Inflates what is left of the member and checks its trailer, then
    // fails unless the file ends right after it: a back-up archive is one
    // member and nothing else.
    void finish();

private:
    // Reads more of the file as the next input; the file's end is a fault.
    void refill();
    [[noreturn]] void refuse(const char* why) const;

    int fd_;
    std::uint64_t most_bytes_;
    std::uint64_t produced_ = 0;
    bool ended_ = false;
    z_stream stream_{};
    gz_header header_{};
    std::vector<unsigned char> input_;
    std::vector<unsigned char> output_;
};

}  // namespace tq

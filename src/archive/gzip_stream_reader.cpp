#include "archive/gzip_stream_reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tq {
namespace {

// Only a gzip wrapper is accepted: no zlib or raw deflate stream.
constexpr int gzip_window_bits = 15 + 16;
constexpr std::size_t buffer_size = std::size_t{64} << 10;

// Reads what the file has next into buffer; 0 at its end.
std::size_t read_some(int fd, std::vector<unsigned char>& buffer) {
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw UnreadableArchive("cannot read the archive");
    }
}

}  // namespace

GzipStreamReader::GzipStreamReader(int fd, std::uint64_t most_bytes)
    : fd_(fd), most_bytes_(most_bytes), input_(buffer_size), output_(buffer_size) {
    if (inflateInit2(&stream_, gzip_window_bits) != Z_OK) fail("cannot start the gzip reader");
    // The header's name, comment and extra field are skipped, not kept.
    if (inflateGetHeader(&stream_, &header_) != Z_OK) {
        inflateEnd(&stream_);
        fail("cannot start the gzip reader");
    }
}

GzipStreamReader::~GzipStreamReader() { inflateEnd(&stream_); }

std::string_view GzipStreamReader::read() {
    if (ended_) return {};
    stream_.next_out = output_.data();
    stream_.avail_out = static_cast<uInt>(output_.size());
    while (!ended_ && stream_.avail_out == output_.size()) {
        if (stream_.avail_in == 0) refill();
        const int status = inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            ended_ = true;
        else if (status == Z_DATA_ERROR)
            refuse(stream_.msg ? stream_.msg : "corrupt gzip data");
        else if (status != Z_OK)
            fail("the gzip reader failed");
    }
    const std::size_t length = output_.size() - stream_.avail_out;
    produced_ += length;
    if (produced_ > most_bytes_) throw UnreadableArchive("the archive goes beyond its size limits");
    return {reinterpret_cast<const char*>(output_.data()), length};
}

void GzipStreamReader::finish() {
    while (!read().empty()) {
    }
    if (stream_.avail_in != 0 || read_some(fd_, input_) != 0) refuse("bytes follow the gzip stream");
}

void GzipStreamReader::refill() {
    const std::size_t got = read_some(fd_, input_);
    if (got == 0) refuse("the gzip stream is cut off");
    stream_.next_in = input_.data();
    stream_.avail_in = static_cast<uInt>(got);
}

void GzipStreamReader::refuse(const char* why) const {
    // Until its header is whole the file has not shown itself to be gzip.
    if (header_.done != 1) throw UnreadableArchive("not a gzip stream");
    throw DamagedGzipStream(why);
}

}  // namespace tq

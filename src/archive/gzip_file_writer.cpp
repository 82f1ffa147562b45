/*
 * Writes bytes to a file as one gzip stream with zlib's deflate. The constructor opens the file
 * and starts the stream with a header that names no operating system; write feeds each piece
 * through without flushing; finish ends the stream and closes the file, failing on a close error.
 * The destructor frees the deflate state.
 */
#include "archive/gzip_file_writer.hpp"

#include "core/failure.hpp"

#include <array>

namespace tq {
namespace {

constexpr int compression_level = 6;
// A window of 15 bits plus 16 makes zlib write a gzip header and trailer instead of the zlib
// wrapper.
constexpr int gzip_window_bits = 15 + 16;
constexpr int memory_level = 8;
constexpr int unknown_system = 255;

}  // namespace

GzipFileWriter::GzipFileWriter(const std::filesystem::path& path) : file_(path, std::ios::binary | std::ios::trunc) {
    if (!file_) fail("cannot create " + path.string());
    if (deflateInit2(&stream_, compression_level, Z_DEFLATED, gzip_window_bits, memory_level, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        fail("cannot start the gzip stream");
    header_.os = unknown_system;
    if (deflateSetHeader(&stream_, &header_) != Z_OK) {
        // A constructor that throws never runs the destructor, so the deflate state is freed here
        // first.
        deflateEnd(&stream_);
        fail("cannot set the gzip header");
    }
}

GzipFileWriter::~GzipFileWriter() { deflateEnd(&stream_); }

void GzipFileWriter::write(std::string_view bytes) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    deflate_into_file(Z_NO_FLUSH);
}

void GzipFileWriter::finish() {
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    deflate_into_file(Z_FINISH);
    file_.close();
    if (!file_) fail("cannot close the gzip file");
}

void GzipFileWriter::deflate_into_file(int flush) {
    std::array<char, 16384> out;
    int status = Z_OK;
    do {
        stream_.next_out = reinterpret_cast<Bytef*>(out.data());
        stream_.avail_out = static_cast<uInt>(out.size());
        status = deflate(&stream_, flush);
        if (status == Z_STREAM_ERROR) fail("gzip stream failed");
        file_.write(out.data(), static_cast<std::streamsize>(out.size() - stream_.avail_out));
        if (!file_) fail("cannot write the gzip file");
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

}  // namespace tq

#pragma once

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string_view>

namespace tq {

// Writes one gzip member into a file: deflate at level 6 behind the plain
// 10-byte header 1f 8b 08 00 00000000 00 ff (no name, time 0, system 255),
// so that the same settings give the same archive bytes on every machine.
class GzipFileWriter {
public:
    // Creates the file, emptying an existing one.
    explicit GzipFileWriter(const std::filesystem::path& path);
    GzipFileWriter(const GzipFileWriter&) = delete;
    GzipFileWriter& operator=(const GzipFileWriter&) = delete;
    ~GzipFileWriter();

    void write(std::string_view bytes);
    // Writes the CRC-32 and length trailer and closes the file; fails when
    // any of it does not reach the file.
    void finish();

private:
    void deflate_into_file(int flush);

    std::ofstream file_;
    z_stream stream_{};
    gz_header header_{};
};

}  // namespace tq

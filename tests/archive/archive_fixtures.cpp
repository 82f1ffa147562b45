/*
 * Builds the archives the archive tests unpack. TarEntry values are made by special_entry and its
 * helpers, tar_bytes writes them as a GNU tar in memory through libarchive, gzip_bytes compresses
 * that with zlib, and write_tar_gz puts the result in a file. write_zero_bomb instead assembles a
 * gzip tar by hand from one ustar header, one compressed mebibyte of zeros repeated, and the end
 * blocks. Its CRC and length are computed arithmetically, so the gigabytes it unpacks to never
 * exist in memory.
 */
#include "archive_fixtures.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sys/sysmacros.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace tq::testing {
namespace {

// Bomb sizes must be whole multiples of this one mebibyte.
constexpr std::uint64_t chunk_size = std::uint64_t{1} << 20;
// Tar headers and the end marker are counted in 512-byte blocks.
constexpr std::size_t tar_block = 512;

// Statuses below ARCHIVE_WARN are failures and throw with libarchive's message for that handle.
// Warnings pass.
void check(int status, archive* handle) {
    if (status < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(handle));
}

// Turns one TarEntry into a header plus data. Every entry gets the same mtime, 1'700'000'000,
// which the unpack tests check survives.
void add_entry(archive* writer, const TarEntry& wanted) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), wanted.name.c_str());
    archive_entry_set_perm(entry.get(), wanted.permissions);
    archive_entry_set_mtime(entry.get(), 1'700'000'000, 0);
    // A hard link is written as a regular entry carrying a link target and no size, so it has no
    // data of its own.
    if (wanted.hard_link) {
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_hardlink(entry.get(), wanted.link.c_str());
    } else {
        archive_entry_set_filetype(entry.get(), wanted.type);
        if (wanted.type == S_IFLNK) archive_entry_set_symlink(entry.get(), wanted.link.c_str());
        // Device entries need a device number for a complete header; these two are fixed.
        if (wanted.type == S_IFCHR || wanted.type == S_IFBLK) archive_entry_set_rdev(entry.get(), makedev(1, 3));
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(wanted.data.size()));
    }
    check(archive_write_header(writer, entry.get()), writer);
    // Data is only written when there is some, so folders, links and devices end with their
    // header.
    if (!wanted.data.empty()) archive_write_data(writer, wanted.data.data(), wanted.data.size());
}

// Feeds input to deflate with the given flush mode and collects everything it emits. The loop
// repeats while the 64 KiB buffer came back full, because deflate may still hold pending output.
// Passing the same stream again continues one compressed stream. next_in is cast to non-const only
// because zlib's field is declared that way.
std::string deflated(z_stream& stream, const std::string& input, int flush) {
    std::string output;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    std::array<char, 65536> buffer;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        deflate(&stream, flush);
        output.append(buffer.data(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    return output;
}

// Writes value as a fixed-width octal field padded with leading zeros. For example, octal(8, 3)
// stores 0 at index 2 and 1 at index 1, then stops with value 0, giving "010".
std::string octal(std::uint64_t value, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && value != 0; --i, value /= 8)
        text[static_cast<std::size_t>(i)] = char('0' + value % 8);
    return text;
}

// A ustar header for one regular file; the size field holds up to 8 GiB.
std::string file_header(const std::string& name, std::uint64_t size) {
    std::string header(tar_block, '\0');
    header.replace(0, name.size(), name);
    header.replace(100, 7, "0000644");
    header.replace(108, 7, "0000000");
    header.replace(116, 7, "0000000");
    header.replace(124, 11, octal(size, 11));
    header.replace(136, 11, octal(1'700'000'000, 11));
    // The checksum is taken over the header with its own field filled with spaces, then
    // overwritten with six octal digits and a NUL, leaving the eighth byte a space.
    header.replace(148, 8, "        ");
    // Type flag '0' marks a regular file.
    header[156] = '0';
    // The ustar magic with its NUL, then version "00".
    header.replace(257, 6, std::string("ustar\0", 6));
    header.replace(263, 2, "00");
    unsigned sum = 0;
    for (char c : header) sum += static_cast<unsigned char>(c);
    header.replace(148, 7, octal(sum, 6) + '\0');
    return header;
}

// Appends value low byte first: 0x01020304 becomes bytes 04 03 02 01.
void append_le32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

TarEntry file_entry(std::string name, std::string data) {
    return special_entry(std::move(name), S_IFREG, std::move(data));
}

TarEntry folder_entry(std::string name) { return special_entry(std::move(name), S_IFDIR); }

TarEntry special_entry(std::string name, mode_t type, std::string data) {
    TarEntry entry;
    entry.name = std::move(name);
    entry.type = type;
    entry.data = std::move(data);
    // Folders default to 0755 and every other entry to 0644. Tests change permissions afterwards
    // when they need other bits.
    entry.permissions = type == S_IFDIR ? 0755 : 0644;
    return entry;
}

TarEntry link_entry(std::string name, std::string target, bool hard) {
    // A hard link keeps the regular type; add_entry looks at hard_link to write it as a link.
    TarEntry entry = special_entry(std::move(name), hard ? S_IFREG : S_IFLNK);
    entry.link = std::move(target);
    entry.hard_link = hard;
    return entry;
}

// The map's order puts entries in name order, and each name appears once.
std::vector<TarEntry> file_entries(const std::map<std::string, std::string>& files) {
    std::vector<TarEntry> entries;
    entries.reserve(files.size());
    for (const auto& [name, data] : files) entries.push_back(file_entry(name, data));
    return entries;
}

// The memory writer gets a fixed buffer, and a check throws if the archive does not fit. Setting
// bytes in the last block to 1 leaves the output unpadded after the end marker.
std::string tar_bytes(const std::vector<TarEntry>& entries) {
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    check(archive_write_set_format_gnutar(writer.get()), writer.get());
    check(archive_write_set_bytes_in_last_block(writer.get(), 1), writer.get());
    // Room for the data, each entry's headers and padding, and the end.
    std::size_t room = std::size_t{64} << 10;
    // Each entry gets 4 KiB on top of its data for headers, including the extra long-name headers
    // GNU tar writes, and for padding.
    for (const TarEntry& entry : entries) room += entry.data.size() + (std::size_t{4} << 10);
    std::string buffer(room, '\0');
    std::size_t used = 0;
    check(archive_write_open_memory(writer.get(), buffer.data(), buffer.size(), &used), writer.get());
    for (const TarEntry& entry : entries) add_entry(writer.get(), entry);
    check(archive_write_close(writer.get()), writer.get());
    // Only the bytes libarchive reported written are kept.
    buffer.resize(used);
    return buffer;
}

std::string gzip_bytes(const std::string& content) {
    z_stream stream{};
    // Window bits 15 + 16: a gzip header and CRC-32 and length trailer.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start deflate");
    std::string bytes = deflated(stream, content, Z_FINISH);
    deflateEnd(&stream);
    return bytes;
}

// Truncates any earlier file, and throws if the stream failed at any point.
void write_tar_gz(const std::filesystem::path& path, const std::vector<TarEntry>& entries) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << gzip_bytes(tar_bytes(entries));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Only the header, one compressed chunk and the tail are ever compressed. The chunk is then
// written size / chunk_size times, so a 4 GiB bomb costs about one mebibyte of compression work.
void write_zero_bomb(const std::filesystem::path& path, std::uint64_t size) {
    if (size % chunk_size != 0) throw std::invalid_argument("a bomb holds whole mebibytes");
    z_stream stream{};
    // Negative window bits give raw deflate with no gzip wrapper, since the header and the trailer
    // are written by hand below.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const std::string header = file_header("bomb.json", size);
    const std::string zeros(chunk_size, '\0');
    const std::string end_blocks(2 * tar_block, '\0');
    // After a full flush no block refers back, so one compressed mebibyte of
    // zeros can be repeated as often as needed.
    const std::string head = deflated(stream, header, Z_FULL_FLUSH);
    const std::string chunk = deflated(stream, zeros, Z_FULL_FLUSH);
    const std::string tail = deflated(stream, end_blocks, Z_FINISH);
    deflateEnd(&stream);

    // The gzip trailer needs the CRC of all uncompressed bytes. It is built from the header's CRC,
    // combined once per chunk with the zeros' CRC and length, and finally with the end blocks.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(header.data()), static_cast<uInt>(header.size()));
    const uLong chunk_crc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    const std::uint64_t chunks = size / chunk_size;
    for (std::uint64_t i = 0; i < chunks; ++i) crc = crc32_combine(crc, chunk_crc, static_cast<z_off_t>(chunk_size));
    crc = crc32_combine(crc, crc32(0, reinterpret_cast<const Bytef*>(end_blocks.data()), tar_block * 2),
                        static_cast<z_off_t>(end_blocks.size()));

    std::ofstream out(path, std::ios::binary);
    out << std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10) << head;
    for (std::uint64_t i = 0; i < chunks; ++i) out << chunk;
    std::string trailer = tail;
    append_le32(trailer, static_cast<std::uint32_t>(crc));
    // The stored length is the uncompressed total cut to 32 bits. For 8 MiB that is 512 + 8388608
    // + 1024 = 8390144. For 4 GiB the 2^32 wraps to 0, leaving 1536.
    append_le32(trailer, static_cast<std::uint32_t>(header.size() + chunks * chunk_size + end_blocks.size()));
    out << trailer;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tq::testing

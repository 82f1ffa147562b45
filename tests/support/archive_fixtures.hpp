#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tq::testing {

// One entry of an archive a test builds, as hostile as the test needs.
struct TarEntry {
    std::string name;
    mode_t type = S_IFREG;
    std::string data;
    mode_t permissions = 0644;
    // The target of a symbolic link, or of a hard link when hard_link is set.
    std::string link;
    bool hard_link = false;
};

[[nodiscard]] TarEntry file_entry(std::string name, std::string data);
[[nodiscard]] TarEntry folder_entry(std::string name);
// An entry of any type: a device, a FIFO, or a file or folder with data.
[[nodiscard]] TarEntry special_entry(std::string name, mode_t type, std::string data = "");
// A symbolic link, or a hard link when hard is set.
[[nodiscard]] TarEntry link_entry(std::string name, std::string target, bool hard = false);

// The bytes of a GNU tar archive holding the entries as given: names are
// not cleaned, so parent steps and absolute names reach the archive.
[[nodiscard]] std::string tar_bytes(const std::vector<TarEntry>& entries);

// One whole gzip member holding the content.
[[nodiscard]] std::string gzip_bytes(const std::string& content);

// The same archive behind gzip, written to path.
void write_tar_gz(const std::filesystem::path& path, const std::vector<TarEntry>& entries);

// A file entry per name of the map, in the map's order.
[[nodiscard]] std::vector<TarEntry> file_entries(const std::map<std::string, std::string>& files);

// A gzip-compressed tar holding one file of `size` zero bytes, built from
// repeated compressed blocks without compressing them all: about a
// kilobyte of archive per mebibyte of content. The size is a whole number
// of mebibytes.
void write_zero_bomb(const std::filesystem::path& path, std::uint64_t size);

}  // namespace tq::testing

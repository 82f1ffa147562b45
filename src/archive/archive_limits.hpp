#pragma once

#include "core/failure.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tq {

// A file that cannot be read as an archive: not a regular file, no gzip
// stream, a damaged one, a tar that cannot be read, entries that cannot be
// laid out as files, or an archive beyond the limits below. The writer
// refuses a folder whose archive would be one beyond them the same way.
class UnreadableArchive : public CommandFailure {
public:
    using CommandFailure::CommandFailure;
};

// What a back-up or an exported archive may hold. The writer refuses a
// settings folder beyond these and the unpack an archive beyond them, so
// whatever this program writes into an archive it can read back, and no
// archive fills the disk or keeps the reader busy for long. A real
// settings folder lies far below them: its largest file, the picture bank,
// holds some megabytes.
struct ArchiveLimits {
    std::uint64_t largest_file = std::uint64_t{256} << 20;  // 256 MiB
    std::uint64_t total_bytes = std::uint64_t{1} << 30;     // 1 GiB
    std::size_t most_entries = 10'000;                      // of any kind, skipped ones included
    // Of a name below the archive root, its steps joined by "/": deeper
    // trees could not be reached by path any more (the system's path limit
    // is 4096 bytes), nor removed.
    std::size_t longest_name = 1024;
    // Of a record known to be small, at the archive root: profile.json,
    // about 1.4 KB at its longest besides the profile's name and picture,
    // and temp.json, always {}. The import parses profile.json whole, which
    // at worst (a list of empty lists) takes some 25 bytes of memory for
    // each byte of its text.
    std::uint64_t largest_small_record = std::uint64_t{8} << 20;  // 8 MiB
    // Of the whole inflated tar, headers, padding and anything after its
    // end included: room for the files above and their headers (10,000
    // entries with names of 1024 bytes take some 26 MB of them), so that no
    // stream keeps the reader inflating for long.
    std::uint64_t tar_bytes = (std::uint64_t{1} << 30) + (std::uint64_t{64} << 20);

    // The most bytes the file of this name may hold; the name is its path
    // below the archive root, steps joined by "/".
    [[nodiscard]] std::uint64_t largest_file_named(std::string_view name) const;
};

// Counts an archive's entries and bytes against the limits as they come,
// for the writer and the unpack alike; whatever goes beyond them fails.
class ArchiveBudget {
public:
    explicit ArchiveBudget(const ArchiveLimits& limits) : limits_(limits) {}

    // One more entry of any kind.
    void count_entry();

    // The name of an entry that is kept: its path below the archive root,
    // steps joined by "/".
    void check_name(std::string_view name) const;

    // Whether the file of this name may hold file_size bytes, of which
    // added are not counted yet.
    void check_room(std::string_view name, std::uint64_t file_size, std::uint64_t added) const;

    // The same check, then the added bytes are counted.
    void count_bytes(std::string_view name, std::uint64_t file_size, std::uint64_t added);

private:
    ArchiveLimits limits_;
    std::size_t entries_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace tq

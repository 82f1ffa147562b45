/*
 * Checks archive entries against size and count limits. Every breach throws UnreadableArchive.
 */
#include "archive/archive_limits.hpp"

#include "core/account_paths.hpp"

namespace tq {

std::uint64_t ArchiveLimits::largest_file_named(std::string_view name) const {
    // Only these two root-level records get the smaller cap; "dat/profile.json" and other deeper
    // paths get the general file limit.
    const bool small_record = name == profile_file_name || name == "temp.json";
    return small_record ? largest_small_record : largest_file;
}

void ArchiveBudget::count_entry() {
    if (++entries_ > limits_.most_entries) throw UnreadableArchive("the archive has too many entries");
}

void ArchiveBudget::check_name(std::string_view name) const {
    if (name.size() > limits_.longest_name) throw UnreadableArchive("an entry name is too long");
}

void ArchiveBudget::check_room(std::string_view name, std::uint64_t file_size, std::uint64_t added) const {
    // Compares against the room left rather than total_ + added, so a huge added value cannot
    // overflow. total_ never exceeds total_bytes, because count_bytes adds only what passed this
    // check.
    if (file_size > limits_.largest_file_named(name) || added > limits_.total_bytes - total_)
        throw UnreadableArchive("the archive goes beyond its size limits");
}

void ArchiveBudget::count_bytes(std::string_view name, std::uint64_t file_size, std::uint64_t added) {
    check_room(name, file_size, added);
    total_ += added;
}

}  // namespace tq

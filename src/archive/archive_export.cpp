#include "archive/archive_export.hpp"

#include "archive/backups.hpp"
#include "core/files.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tq {
namespace {

namespace fs = std::filesystem;

// The name an export's archive has while it is written, after the chosen
// name: the stamp's date and time (14 digits at least), "UTC.tar.gz", the
// temporary marker and the six letters or digits that make it unique.
bool is_cut_off_export(std::string_view name) {
    constexpr std::string_view stamp_end = "UTC.tar.gz";
    constexpr std::size_t stamp_digits = 14;
    constexpr std::size_t unique_letters = 6;
    const std::size_t suffix_length = stamp_end.size() + temporary_marker.size() + unique_letters;
    if (name.size() < stamp_digits + suffix_length) return false;
    const std::string_view digits = name.substr(name.size() - suffix_length - stamp_digits, stamp_digits);
    const std::string_view suffix = name.substr(name.size() - suffix_length);
    const std::string_view unique = suffix.substr(suffix.size() - unique_letters);
    const auto is_digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto is_letter_or_digit = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    return std::all_of(digits.begin(), digits.end(), is_digit) && suffix.starts_with(stamp_end) &&
           suffix.substr(stamp_end.size()).starts_with(temporary_marker) &&
           std::all_of(unique.begin(), unique.end(), is_letter_or_digit);
}

// Removes the archives that killed exports left in the folder; no other
// file. A folder that cannot be listed has none to remove.
void remove_cut_off_exports(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (is_cut_off_export(it->path().filename().native()) &&
            it->symlink_status(error).type() == fs::file_type::regular)
            remove_file(it->path());
    }
}

}  // namespace

void export_dat(const std::string& data, Context& context) {
    const std::string name = data + backup_stamp(context.services.clock->now_utc()) + ".tar.gz";
    // Made absolute here, as the writer will see it from the account folder.
    const auto target = context.working_directory.resolve("..") / name;
    remove_cut_off_exports(target.parent_path());
    write_backup_from_root(context, target);
}

}  // namespace tq

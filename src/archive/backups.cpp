/*
 * Keeps a rolling set of dated back-up archives of the account's settings. write_automatic_backup
 * clears leftover temporaries, orders the folder's entries by the time their names state, removes
 * the oldest when five or more are present, then writes a new archive named by backup_stamp.
 * backup_age turns each name into a tuple that compares by stated time, so stamps whose fractions
 * have different lengths still sort correctly. write_backup_from_root moves the shared working
 * directory to the account folder for the writing and back again, on failure as well.
 */
#include "archive/backups.hpp"

#include "archive/backup_archive.hpp"
#include "core/account_paths.hpp"
#include "core/files.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <tuple>

namespace tq {
namespace {

constexpr std::size_t kept_backups = 5;

// The nanoseconds in the shortest of 0, 3, 6 or 9 digits that holds them.
std::string fraction_digits(long long nanoseconds) {
    // A whole second gives no fraction digits, so its stamp ends right after the 14 digits of the
    // date and time.
    if (nanoseconds == 0) return "";
    char buffer[32];
    // Example: 120000000 ns divides by 1,000,000 and gives "120"; 120000 ns gives "000120"; 5 ns
    // gives "000000005".
    if (nanoseconds % 1'000'000 == 0)
        std::snprintf(buffer, sizeof buffer, "%03lld", nanoseconds / 1'000'000);
    else if (nanoseconds % 1'000 == 0)
        std::snprintf(buffer, sizeof buffer, "%06lld", nanoseconds / 1'000);
    else
        std::snprintf(buffer, sizeof buffer, "%09lld", nanoseconds);
    return buffer;
}

// What orders a back-up folder's entry: whether its name states a time,
// that time (the whole seconds as their 14 digits, then the nanoseconds),
// and the name itself.
using BackupAge = std::tuple<bool, std::string_view, std::uint32_t, std::string_view>;

constexpr std::string_view stamp_end = "UTC.tar.gz";
constexpr std::size_t whole_second_digits = 14;
constexpr std::size_t fraction_places = 9;

BackupAge backup_age(std::string_view name) {
    // false sorts before true in tuple comparison, so every unstamped name comes ahead of all
    // stamped ones and is the first removed; among unstamped names, the name itself decides.
    const BackupAge unstamped{false, {}, 0, name};
    if (!name.ends_with(stamp_end)) return unstamped;
    const std::string_view digits = name.substr(0, name.size() - stamp_end.size());
    // Only 14 to 23 digits make a stamp: the whole seconds plus 0 to 9 fraction digits.
    if (digits.size() < whole_second_digits || digits.size() > whole_second_digits + fraction_places ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return unstamped;
    const std::string_view fraction = digits.substr(whole_second_digits);
    std::uint32_t nanoseconds = 0;
    // Pads the fraction on the right to nine places so the value counts nanoseconds: "12" becomes
    // 120000000 and "000000001" becomes 1, so 20240101000005UTC (0) sorts before
    // 20240101000005000000001UTC (1).
    for (std::size_t place = 0; place < fraction_places; ++place)
        nanoseconds =
            nanoseconds * 10 + (place < fraction.size() ? static_cast<std::uint32_t>(fraction[place] - '0') : 0);
    // The whole seconds stay a string; digit strings of equal length compare in the same order as
    // their numbers.
    return {true, digits.substr(0, whole_second_digits), nanoseconds, name};
}

}  // namespace

std::vector<std::filesystem::path> list_backups_oldest_first(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> backups = list_folder(folder);
    // The names are copied into strings first because backup_age returns views into them, which
    // must stay valid while the tuples are compared.
    std::sort(backups.begin(), backups.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        const std::string first = a.filename().string();
        const std::string second = b.filename().string();
        return backup_age(first) < backup_age(second);
    });
    return backups;
}

void write_automatic_backup(Context& context) {
    const auto folder = context.working_directory.resolve(backup_folder_from_root);
    // A back-up a kill cut short never counts toward the five kept.
    remove_leftover_temporaries(folder);
    // Counted before the new one is added, over entries of every kind.
    const auto backups = list_backups_oldest_first(folder);
    // A file's removal: a folder that is the oldest fails instead of going
    // away.
    if (backups.size() >= kept_backups) remove_file(backups.front());
    const std::string stamp = backup_stamp(context.services.clock->now_utc());
    write_backup_from_root(context, backup_folder_from_account + stamp + ".tar.gz");
}

std::string backup_stamp(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<nanoseconds>(moment.time_since_epoch());
    const auto day = floor<days>(since_epoch);
    const year_month_day date{sys_days{day}};
    // floor rounds down even before the epoch, so the time since the day's start is never
    // negative.
    const hh_mm_ss<nanoseconds> time{since_epoch - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02u%02u%02lld%02lld%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return buffer + fraction_digits(time.subseconds().count()) + "UTC";
}

void write_backup_from_root(Context& context, const std::filesystem::path& target) {
    WorkingDirectory& working_directory = context.working_directory;
    // The working directory is shared state of the context, so every path leaves it back at the
    // root.
    working_directory.move_to(account_from_root);
    try {
        write_backup_archive(working_directory, target);
    } catch (...) {
        working_directory.move_to(root_from_account);
        throw;
    }
    working_directory.move_to(root_from_account);
}

}  // namespace tq

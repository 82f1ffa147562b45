/*
 * Builds a back-up name stem from a time point: snprintf formats the whole date and clock fields,
 * then a trimmed fraction and "UTC" are appended.
 */
#include "data/backup_stamp.hpp"

#include <cstdio>

namespace tq {
namespace {

// The nanoseconds in the shortest of 0, 3, 6 or 9 digits that holds them.
std::string fraction_digits(long long nanoseconds) {
    // A whole second adds no digits, so 03:04:05.000 ends in "030405UTC".
    if (nanoseconds == 0) return "";
    char buffer[32];
    // Tried from the coarsest unit down: 120000000 ns gives "120", 5000 ns gives "000005", 1500 ns
    // gives "000001500".
    if (nanoseconds % 1'000'000 == 0)
        std::snprintf(buffer, sizeof buffer, "%03lld", nanoseconds / 1'000'000);
    else if (nanoseconds % 1'000 == 0)
        std::snprintf(buffer, sizeof buffer, "%06lld", nanoseconds / 1'000);
    else
        std::snprintf(buffer, sizeof buffer, "%09lld", nanoseconds);
    return buffer;
}

}  // namespace

std::string backup_stamp(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<nanoseconds>(moment.time_since_epoch());
    // floor, not truncation, so a moment before the epoch still gets its own day and a time of day
    // that is not negative.
    const auto day = floor<days>(since_epoch);
    const year_month_day date{sys_days{day}};
    const hh_mm_ss<nanoseconds> time{since_epoch - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02u%02u%02lld%02lld%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return buffer + fraction_digits(time.subseconds().count()) + "UTC";
}

}  // namespace tq

/*
 * Writes the back-ups under stamped names and checks the folder's raw listing, as listing_order
 * reads it, against the test's predicate. Each failed attempt is removed, then the next uses new
 * stamps and the opposite creation order, until one passes or the attempts run out.
 * out_of_name_order is one such predicate.
 */
#include "support/backup_order.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace tq::testing {
namespace {

namespace fs = std::filesystem;

// The attempt number is the hour of the stamp, so 24 attempts keep every name a valid hour from 00
// to 23.
constexpr int attempts = 24;

// The stamp of a back-up: 2024-01-01, the attempt as the hour, the rank as
// the second.
std::string backup_name(int attempt, int rank) {
    char name[64];
    std::snprintf(name, sizeof name, "20240101%02d00%02dUTC.tar.gz", attempt, rank);
    return name;
}

}  // namespace

bool out_of_name_order(const Paths& listed, const Paths& by_age) {
    return listed.front() != by_age.front() && listed.back() != by_age.back();
}

Paths listing_order(const fs::path& folder) {
    Paths entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    return entries;
}

Paths write_backups_listed(const fs::path& folder, int count, const WantedListing& wanted,
                           const std::function<void(const fs::path&, int)>& write) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Paths by_age;
        for (int rank = 0; rank < count; ++rank) by_age.push_back(folder / backup_name(attempt, rank));
        for (int step = 0; step < count; ++step) {
            // Even attempts create the oldest first, odd ones the newest first.
            const int rank = attempt % 2 == 0 ? step : count - 1 - step;
            write(by_age[static_cast<std::size_t>(rank)], rank);
        }
        if (wanted(listing_order(folder), by_age)) return by_age;
        // Clears the folder so the next attempt starts as empty as the first one did.
        for (const fs::path& path : by_age) fs::remove(path);
    }
    throw std::runtime_error("the file system never listed the back-ups as wanted");
}

}  // namespace tq::testing

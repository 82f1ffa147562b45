#pragma once

#include "platform/context.hpp"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tq {

// Adds one back-up of the account's settings to "../dat/back_file" under the
// current UTC stamp, first removing the oldest (see list_backups_oldest_first)
// when the folder already holds five or more entries of any kind. Runs from
// the account's "root" and ends there.
void write_automatic_backup(Context& context);

// The entries of a back-up folder, oldest first by the time their names
// state: a stamp, then ".tar.gz". Since the fraction of a second has 0 to 9
// digits, byte order would put 20240101000005000000001UTC before the older
// 20240101000005UTC. A name that states no such time was not made by this
// program and counts as older than every back-up (it is the first to go);
// such names, and stamps of one instant, go by byte order.
[[nodiscard]] std::vector<std::filesystem::path> list_backups_oldest_first(const std::filesystem::path& folder);

// The name stem of a back-up archive: the UTC date and time as digits
// (YYYYMMDDHHMMSS), the fraction of the second with 0, 3, 6 or 9 digits
// (as few as hold it exactly), then "UTC"; e.g. 20240102030405120UTC.
[[nodiscard]] std::string backup_stamp(std::chrono::system_clock::time_point moment);

// Writes the account's back-up archive to target (relative to the account
// folder, or absolute) from the account's "root": the working directory
// moves to "../" for the writing and back to "./root/" afterwards, also
// when the writing fails.
void write_backup_from_root(Context& context, const std::filesystem::path& target);

}  // namespace tq

#pragma once

#include "platform/context.hpp"

#include <chrono>
#include <filesystem>
#include <string>

namespace tq {

// Adds one back-up of the account's settings to "../dat/back_file" under the
// current UTC stamp, first removing the oldest, the entry first in name
// order, when the folder already holds five or more entries of any kind.
// Runs from the account's "root" and ends there.
void write_automatic_backup(Context& context);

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

#pragma once

#include <chrono>
#include <string>

namespace tq {

// The name stem of a back-up archive: the UTC date and time as digits
// (YYYYMMDDHHMMSS), the fraction of the second with 0, 3, 6 or 9 digits
// (as few as hold it exactly), then "UTC"; e.g. 20240102030405120UTC.
[[nodiscard]] std::string backup_stamp(std::chrono::system_clock::time_point moment);

}  // namespace tq

#pragma once

#include "kill_loop/account.hpp"
#include "kill_loop/faults.hpp"

#include <filesystem>
#include <optional>

namespace tq::kill_loop {

// What is wrong with a back-up archive, or nothing when it is whole: a
// gzip stream read to its end with a matching check value, holding a tar
// read to its end whose JSON records parse and whose profile.json and
// credentials.json open the vault with the account's keys.
[[nodiscard]] std::optional<FaultKind> archive_fault(const std::filesystem::path& archive, const AccountKeys& keys);

}  // namespace tq::kill_loop

#pragma once

#include "core/context.hpp"

#include <filesystem>

namespace tq {

// Writes the account's back-up archive to target (relative to the account
// folder, or absolute) from the account's "root": the working directory
// moves to "../" for the writing and back to "./root/" afterwards, also
// when the writing fails.
void write_backup_from_root(Context& context, const std::filesystem::path& target);

}  // namespace tq

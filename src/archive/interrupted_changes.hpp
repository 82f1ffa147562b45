#pragma once

#include "core/json_text.hpp"

#include <filesystem>
#include <optional>

namespace tq {

// At a start, before any profile is entered, for every account folder under
// accounts: the unpack area an import left goes; then, when listed holds the
// profile list's "accounts" as they stood, every removal a crash cut short
// is settled, and after them every account move. Without a list that
// stood (one that could not be read, or was just made empty) no mark is
// settled.
void settle_interrupted_changes(const std::filesystem::path& accounts, const std::optional<Json>& listed);

}  // namespace tq

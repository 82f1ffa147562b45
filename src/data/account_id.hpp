#pragma once

#include "core/working_directory.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tq {

// The second piece from the end of the path split at "/": with the working
// directory at an account's "root" that is the account folder's name, the
// id. A path that is not UTF-8 text or has fewer than two pieces fails.
[[nodiscard]] std::string account_id_of(const std::filesystem::path& folder);

// The id of the account whose "root" is the working directory, taken afresh
// on every call.
[[nodiscard]] std::string current_account_id(const WorkingDirectory& working_directory);

// True for an account id: exactly 64 lowercase hex characters.
[[nodiscard]] bool is_account_id(std::string_view text);

}  // namespace tq

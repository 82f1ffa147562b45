#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace tq::testing {

// Every path below folder, as relative text, with what it holds: a file's
// bytes, "<folder>", "-> target" for a link (never followed), or "<other>".
using TreeSnapshot = std::map<std::string, std::string>;
[[nodiscard]] TreeSnapshot tree_snapshot(const std::filesystem::path& folder);

// The snapshot without the paths at or below the relative path skipped.
[[nodiscard]] TreeSnapshot without(TreeSnapshot snapshot, const std::string& skipped);

}  // namespace tq::testing

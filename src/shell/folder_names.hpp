#pragma once

#include "shell/shell_config.hpp"

#include <filesystem>
#include <string>

namespace tq {

// What the program names after the data folder it runs on, so that two
// programs on two data folders never share them. Each carries the
// lowercase hex SHA-256 of the folder's path.

// The application's id on the session bus: the configuration's id with
// one more element, "f" and the digest.
[[nodiscard]] std::string instance_id(const ShellConfig& config, const std::filesystem::path& data_folder);

// The web view's cache folder: $XDG_CACHE_HOME (else ~/.cache), the
// product's name, the digest.
[[nodiscard]] std::filesystem::path web_cache_folder(const ShellConfig& config,
                                                     const std::filesystem::path& data_folder);

}  // namespace tq

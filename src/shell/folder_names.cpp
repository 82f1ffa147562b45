#include "shell/folder_names.hpp"

#include "vault/digests.hpp"

#include <glib.h>

namespace tq {
namespace {

std::string folder_digest(const std::filesystem::path& data_folder) { return sha256_text_hex(data_folder.native()); }

}  // namespace

std::string instance_id(const ShellConfig& config, const std::filesystem::path& data_folder) {
    // An element of a bus name must not begin with a digit.
    return config.application_id + ".f" + folder_digest(data_folder);
}

std::filesystem::path web_cache_folder(const ShellConfig& config, const std::filesystem::path& data_folder) {
    return std::filesystem::path(g_get_user_cache_dir()) / config.product_name / folder_digest(data_folder);
}

}  // namespace tq

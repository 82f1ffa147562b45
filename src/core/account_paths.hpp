#pragma once

#include "core/json_text.hpp"
#include "core/working_directory.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tq {

// The records of an account's settings folder.
inline constexpr const char* profile_file_name = "profile.json";
inline constexpr const char* credentials_file_name = "credentials.json";

// Every path text of the data folder tree lives here: the folders' roles,
// the moves between them and the records each role reaches.

// From the start folder: the dev marker that makes its parent the base
// folder, and the profile chooser's folder.
inline constexpr const char* dev_marker_from_start = "./the-tarvolin-root-dev.key";
inline constexpr const char* up_one_folder = "../";
inline constexpr const char* index_root_from_base = "./index_root";
inline constexpr const char* into_index_root = "./index_root/";

// From the base folder's index_root: the start pages and the profile
// chooser.
inline constexpr const char* site_icon_bank_from_index_root = "../website_image.json";
inline constexpr const char* base_data_from_index_root = "../dat";
inline constexpr const char* accounts_from_index_root = "../dat/accounts/";
inline constexpr const char* profile_list_path = "../dat/index.json";

// From an account's "root": back to the base folder, and into the account
// folder and back while an archive is written.
inline constexpr const char* base_from_root = "../../../../";
inline constexpr const char* account_from_root = "../";
inline constexpr const char* root_from_account = "./root/";
inline constexpr const char* site_icon_bank_from_root = "../../../../website_image.json";
inline constexpr const char* settings_from_account = "./dat/settings";
inline constexpr const char* backup_folder_from_account = "./dat/back_file/";

// Paths of an account's records, relative to the account's "root".
inline constexpr const char* settings_folder_from_root = "../dat/settings/";
inline constexpr const char* profile_settings_from_root = "../dat/settings/profile.json";
inline constexpr const char* credentials_from_root = "../dat/settings/credentials.json";
inline constexpr const char* switch_folder_from_root = "../dat/switch/";
inline constexpr const char* switch_profile_from_root = "../dat/switch/profile.json";
inline constexpr const char* image_bank_from_root = "../dat/settings/imageBank.json";
inline constexpr const char* backup_folder_from_root = "../dat/back_file";
inline constexpr const char* account_data_from_root = "../dat";
// Inside an account folder: its data folder, and the mark of the data's
// removal, which takes the data in while it goes.
inline constexpr const char* account_data_name = "dat";
inline constexpr const char* removed_data_name = "dat.removed";
// Inside an account's data folder: the unpack area of an archive import.
inline constexpr const char* unpack_area_name = "temp";
// The folder that holds every account folder.
inline constexpr const char* accounts_from_root = "../../";
inline constexpr const char* profile_list_from_root = "../../../index.json";

// True for one plain folder or file name: not empty, not "." or "..", and
// without "/" or NUL, so that it cannot reach outside the folder it is
// joined to.
[[nodiscard]] bool is_plain_name(std::string_view name);

// Fails unless the name is plain.
void require_plain_name(std::string_view name);

// Fails unless the page named one of an account's two settings folders,
// "settings" or "switch"; checked before any file is read.
void require_settings_folder(std::string_view folder);

// One of the two settings folders ("settings" or "switch"), and its profile
// record, from the account's "root"; the folder is checked first.
[[nodiscard]] std::string named_settings_from_root(std::string_view folder);
[[nodiscard]] std::string settings_profile_from_root(std::string_view folder);

// An account's settings record; the id must be a plain name.
[[nodiscard]] std::string account_profile_path(const std::string& id);

// The name of a login grid's file: the compact JSON text of the grid size
// followed by "matrix.json" (5matrix.json for 5, nullmatrix.json for null).
// Fails when that is no plain file name or holds a double quote: a text
// size keeps its quotes, which no file name may contain here, as on the
// system the records were first written on.
[[nodiscard]] std::string grid_file_name(const Json& size);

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

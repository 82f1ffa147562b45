#pragma once

namespace tq {

// Paths of an account's records, relative to the account's "root".
inline constexpr const char* settings_folder_from_root = "../dat/settings/";
inline constexpr const char* profile_settings_from_root = "../dat/settings/profile.json";
inline constexpr const char* credentials_from_root = "../dat/settings/credentials.json";
inline constexpr const char* image_bank_from_root = "../dat/settings/imageBank.json";
inline constexpr const char* backup_folder_from_root = "../dat/back_file";
inline constexpr const char* account_data_from_root = "../dat";
inline constexpr const char* profile_list_from_root = "../../../index.json";

}  // namespace tq

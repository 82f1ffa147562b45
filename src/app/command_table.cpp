#include "app/command_table.hpp"

#include "archive/archive_export.hpp"
#include "archive/archive_import.hpp"
#include "data/extension_port.hpp"
#include "data/grid_commands.hpp"
#include "data/icon_commands.hpp"
#include "data/profile_commands.hpp"
#include "data/profile_recovery.hpp"
#include "archive/profile_removal.hpp"
#include "data/settings_commands.hpp"
#include "data/startup_commands.hpp"
#include "drives/drive_key_lookup.hpp"
#include "drives/drive_key_setup.hpp"
#include "drives/removable_drives.hpp"
#include "login/clipboard_copy.hpp"
#include "login/entry_passwords.hpp"
#include "login/image_grid_login.hpp"
#include "login/login_change.hpp"
#include "login/reseeding.hpp"
#include "vault/random_commands.hpp"
#include "vault/save_user_data.hpp"

#include <algorithm>

namespace tq {
namespace {

constexpr auto none = ArgumentKey::none;
constexpr auto data = ArgumentKey::data;
constexpr auto path = ArgumentKey::path;
constexpr auto text = AnswerKind::text;
constexpr auto null = AnswerKind::null;
constexpr bool storage = true;
constexpr bool folder = true;
constexpr auto anywhere = FolderRole::any;
constexpr auto start = FolderRole::start_or_base;
constexpr auto chooser = FolderRole::profile_chooser;
constexpr auto account = FolderRole::account_root;

}  // namespace

// Every command: its name, argument key, whether it takes Storage, its
// answer kind, whether it uses the data folder, where it must stand, and
// its body.
const std::array<CommandRow, command_count> command_table{{
    {"root_set", none, storage, text, folder, start, bound<root_set>()},
    {"initial_startup", none, !storage, text, folder, account, bound<initial_startup>()},
    {"account_import", path, !storage, text, folder, account, bound<account_import>()},
    {"account_recover", none, !storage, text, folder, account, bound<account_recover>()},
    {"erase", none, !storage, text, folder, account, bound<erase>()},
    {"back_to_profile", none, !storage, text, folder, account, bound<back_to_profile>()},
    {"initial_startup_profile", none, !storage, text, folder, chooser, bound<initial_startup_profile>()},
    {"load_profile", none, !storage, text, folder, chooser, bound<load_profile>()},
    {"change_profile", data, !storage, text, folder, chooser, bound<change_profile>()},
    {"select_profile", data, !storage, text, folder, chooser, bound<select_profile>()},
    {"recover_profile", none, !storage, text, folder, chooser, bound<recover_profile>()},
    {"bank_import", none, !storage, text, folder, account, bound<bank_import>()},
    {"profile_import", data, !storage, text, folder, account, bound<profile_import>()},
    {"matrix_import", data, !storage, text, folder, account, bound<matrix_import>()},
    {"export_dat", data, !storage, null, folder, account, bound<export_dat>()},
    {"check_icons", data, !storage, text, folder, account, bound<check_icons>()},
    {"bank_export", data, !storage, text, folder, account, bound<bank_export>()},
    {"profile_export_image", data, !storage, text, folder, account, bound<profile_export_image>()},
    {"save_user_data", data, storage, text, folder, account, bound<save_user_data>()},
    {"refresh_seed", data, storage, text, folder, account, bound<refresh_seed>()},
    {"theme_change", none, !storage, text, folder, account, bound<theme_change>()},
    {"sync", none, !storage, text, folder, chooser, bound<sync>()},
    {"set_clipboard", data, !storage, null, !folder, anywhere, bound<set_clipboard>()},
    {"gen_pass_clipboard", data, storage, text, !folder, anywhere, bound<gen_pass_clipboard>()},
    {"pass_gen_one", data, storage, text, folder, account, bound<pass_gen_one>()},
    {"new_pass_gen", none, !storage, text, folder, account, bound<new_pass_gen>()},
    {"gen_mask", data, storage, text, !folder, anywhere, bound<gen_mask>()},
    {"usb_str_regscan", none, !storage, text, folder, anywhere, bound<usb_str_regscan>()},
    {"usb_str_scan", data, !storage, text, folder, account, bound<usb_str_scan>()},
    {"usb_str_setup", data, !storage, text, folder, account, bound<usb_str_setup>()},
    {"usb_str_clone", data, !storage, text, folder, account, bound<usb_str_clone>()},
    {"get_random", data, !storage, text, !folder, anywhere, bound<get_random>()},
    {"get_sha256", data, !storage, text, !folder, anywhere, bound<get_sha256>()},
    {"get_sha512", data, !storage, text, !folder, anywhere, bound<get_sha512>()},
}};

std::optional<CommandRow> find_command(std::span<const CommandRow> table, std::string_view name) {
    const auto found =
        std::find_if(table.begin(), table.end(), [name](const CommandRow& row) { return row.name == name; });
    if (found == table.end()) return std::nullopt;
    return *found;
}

std::string_view key_name(ArgumentKey key) {
    switch (key) {
    case ArgumentKey::data: return "data";
    case ArgumentKey::path: return "path";
    default: return "";
    }
}

}  // namespace tq

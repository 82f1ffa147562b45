/*
 * Builds the fixed table of every command a page may call, and looks commands up in it by name.
 * Each row ties a name to the key of its page argument, the folder role the working directory must
 * satisfy, and its body; the dispatcher reads all of these for each call. A compile-time check
 * keeps each row's argument key in step with whether its body takes an argument. Lookup is a
 * linear scan over the rows in the order they are written, so the first row with a matching name
 * wins.
 */
#include "app/command_table.hpp"

#include "data/archive_import.hpp"
#include "data/export_dat.hpp"
#include "data/extension_port.hpp"
#include "data/grid_commands.hpp"
#include "data/icon_commands.hpp"
#include "data/profile_commands.hpp"
#include "data/profile_recovery.hpp"
#include "data/profile_removal.hpp"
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
#include <array>

namespace tq {
namespace {

// Short names for the roles, so each row stays on one line.
constexpr auto no_folder = FolderRole::none;
constexpr auto anywhere = FolderRole::any;
constexpr auto start = FolderRole::start_or_base;
constexpr auto chooser = FolderRole::profile_chooser;
constexpr auto account = FolderRole::account_root;

// Every command, in the order the names are compared: its name, the name of
// its page argument, where it must stand, and its body.
constexpr auto rows = std::to_array<CommandRow>({
    {.name = "root_set", .role = start, .body = bound<root_set>()},
    {.name = "initial_startup", .role = account, .body = bound<initial_startup>()},
    {.name = "account_import", .argument = "path", .role = account, .body = bound<account_import>()},
    {.name = "account_recover", .role = account, .body = bound<account_recover>()},
    {.name = "erase", .role = account, .body = bound<erase>()},
    {.name = "back_to_profile", .role = account, .body = bound<back_to_profile>()},
    {.name = "initial_startup_profile", .role = chooser, .body = bound<initial_startup_profile>()},
    {.name = "load_profile", .role = chooser, .body = bound<load_profile>()},
    {.name = "change_profile", .argument = "data", .role = chooser, .body = bound<change_profile>()},
    {.name = "select_profile", .argument = "data", .role = chooser, .body = bound<select_profile>()},
    {.name = "recover_profile", .role = chooser, .body = bound<recover_profile>()},
    {.name = "bank_import", .role = account, .body = bound<bank_import>()},
    {.name = "profile_import", .argument = "data", .role = account, .body = bound<profile_import>()},
    {.name = "matrix_import", .argument = "data", .role = account, .body = bound<matrix_import>()},
    {.name = "export_dat", .argument = "data", .role = account, .body = bound<export_dat>()},
    {.name = "check_icons", .argument = "data", .role = account, .body = bound<check_icons>()},
    {.name = "bank_export", .argument = "data", .role = account, .body = bound<bank_export>()},
    {.name = "profile_export_image", .argument = "data", .role = account, .body = bound<profile_export_image>()},
    {.name = "save_user_data", .argument = "data", .role = account, .body = bound<save_user_data>()},
    {.name = "refresh_seed", .argument = "data", .role = account, .body = bound<refresh_seed>()},
    {.name = "theme_change", .role = account, .body = bound<theme_change>()},
    {.name = "sync", .role = chooser, .body = bound<sync>()},
    {.name = "set_clipboard", .argument = "data", .role = no_folder, .body = bound<set_clipboard>()},
    {.name = "gen_pass_clipboard", .argument = "data", .role = no_folder, .body = bound<gen_pass_clipboard>()},
    {.name = "pass_gen_one", .argument = "data", .role = account, .body = bound<pass_gen_one>()},
    {.name = "new_pass_gen", .role = account, .body = bound<new_pass_gen>()},
    {.name = "gen_mask",
     .argument = "data",
     .role = no_folder,
     .body = bound<gen_mask>(),
     .queued_with_key_changes = true},
    {.name = "usb_str_regscan", .role = anywhere, .body = bound<usb_str_regscan>()},
    {.name = "usb_str_scan", .argument = "data", .role = account, .body = bound<usb_str_scan>()},
    {.name = "usb_str_setup", .argument = "data", .role = account, .body = bound<usb_str_setup>()},
    {.name = "usb_str_clone", .argument = "data", .role = account, .body = bound<usb_str_clone>()},
    {.name = "get_random", .argument = "data", .role = no_folder, .body = bound<get_random>()},
    {.name = "get_sha256", .argument = "data", .role = no_folder, .body = bound<get_sha256>()},
    {.name = "get_sha512", .argument = "data", .role = no_folder, .body = bound<get_sha512>()},
});

// Checked when the program is built. The dispatcher takes the argument named by the row only when
// the body takes one. A row like "set_clipboard", with argument "data", must therefore have a body
// whose takes_argument is true. A row without an argument must have a body that takes none. A
// mismatch stops the build instead of failing at call time with a missing key or an ignored
// argument.
static_assert(
    std::ranges::all_of(rows, [](const CommandRow& row) { return row.argument.empty() != row.body.takes_argument; }),
    "a row names the page argument exactly when its body takes one");

}  // namespace

// Set up at compile time, so the table is ready before any dynamic initialisation runs. It is the
// table a Dispatcher uses unless it is given another.
constinit const std::span<const CommandRow> command_table = rows;

// Compares the names as plain bytes, so "Sync" does not find "sync". There is no index, so the
// cost grows with the number of rows.
std::optional<CommandRow> find_command(std::span<const CommandRow> table, std::string_view name) {
    const auto found =
        std::find_if(table.begin(), table.end(), [name](const CommandRow& row) { return row.name == name; });
    // An unknown name gives an empty result, which the dispatcher rejects with "command <name> not
    // found".
    if (found == table.end()) return std::nullopt;
    // Returns the row by value, so the caller can keep it, for example in a task that runs after
    // this call returns.
    return *found;
}

}  // namespace tq

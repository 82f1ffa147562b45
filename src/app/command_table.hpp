#pragma once

#include "app/command_body.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace tq {

// Where the working directory must stand for a command to run; a command
// called elsewhere ends without an answer before it reads, writes or moves
// anything, so that nothing is ever made or removed outside the base folder.
// Every command but those that touch neither the data folder nor the
// working directory runs one at a time with every other such command, in
// the data-folder queue.
enum class FolderRole {
    // Touches neither the data folder nor the working directory.
    none,
    // Uses the data folder or the working directory, wherever it stands.
    any,
    // Before the base folder is known, or at it: where the start page enters.
    start_or_base,
    // The base folder's index_root.
    profile_chooser,
    // An account's "root" under the base folder.
    account_root,
};

[[nodiscard]] constexpr bool uses_data_folder(FolderRole role) { return role != FolderRole::none; }

// One row of the command table: what the body's signature cannot say.
struct CommandRow {
    std::string_view name;
    // The name under which the page passes the command's one argument;
    // empty for a command that takes none.
    std::string_view argument = {};
    FolderRole role;
    CommandBody body;
    // A command that touches no folder but reads a key that commands of the
    // data-folder queue replace (a login, a re-seed, the start page's
    // emptying of the slots) runs in that queue too: it then sees each
    // replacement whole, before or after it, in the order the calls were
    // sent.
    bool queued_with_key_changes = false;
};

// Whether a row's command runs in the data-folder queue.
[[nodiscard]] constexpr bool runs_in_data_folder_queue(const CommandRow& row) {
    return uses_data_folder(row.role) || row.queued_with_key_changes;
}

extern const std::span<const CommandRow> command_table;

// The row in the table whose name has exactly these bytes, if any.
[[nodiscard]] std::optional<CommandRow> find_command(std::span<const CommandRow> table, std::string_view name);

}  // namespace tq

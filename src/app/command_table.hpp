#pragma once

#include "app/command_body.hpp"
#include "core/reply.hpp"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace tq {

// Where a command's one page argument comes from.
enum class ArgumentKey { none, data, path };

// Where the working directory must stand for a command to run; a command
// called elsewhere ends without an answer before it reads, writes or moves
// anything, so that nothing is ever made or removed outside the base folder.
enum class FolderRole {
    any,
    // Before the base folder is known, or at it: where the start page enters.
    start_or_base,
    // The base folder's index_root.
    profile_chooser,
    // An account's "root" under the base folder.
    account_root,
};

// One row of the command table: what differs between the commands.
struct CommandRow {
    std::string_view name;
    ArgumentKey key;
    bool takes_storage;
    AnswerKind answer;
    // Runs one at a time with every other such command: it touches the data
    // folder or the working directory.
    bool uses_data_folder;
    FolderRole role;
    // Empty while the command has no body: a call then ends unanswered.
    BoundBody body;
};

inline constexpr std::size_t command_count = 34;

extern const std::array<CommandRow, command_count> command_table;

// The row in the table whose name has exactly these bytes, if any.
[[nodiscard]] std::optional<CommandRow> find_command(std::span<const CommandRow> table, std::string_view name);

[[nodiscard]] std::string_view key_name(ArgumentKey key);

}  // namespace tq

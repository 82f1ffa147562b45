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

// One row of the command table: what differs between the commands.
struct CommandRow {
    std::string_view name;
    ArgumentKey key;
    bool takes_storage;
    AnswerKind answer;
    // Runs one at a time with every other such command: it touches the data
    // folder or the working directory.
    bool uses_data_folder;
    // Empty while the command has no body: a call then ends unanswered.
    BoundBody body;
};

inline constexpr std::size_t command_count = 34;

extern const std::array<CommandRow, command_count> command_table;

// The row in the table whose name has exactly these bytes, if any.
[[nodiscard]] std::optional<CommandRow> find_command(std::span<const CommandRow> table, std::string_view name);

[[nodiscard]] std::string_view key_name(ArgumentKey key);

}  // namespace tq

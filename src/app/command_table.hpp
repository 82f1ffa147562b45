#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tq {

// Where a command's one page argument comes from.
enum class ArgumentKey { none, data, path };

// What the page receives when the body ends normally.
enum class AnswerKind { text, null };

// One row of the command table: what differs between the commands.
struct CommandRow {
    std::string_view name;
    ArgumentKey key;
    bool takes_storage;
    AnswerKind answer;
    // Runs one at a time with every other such command: it touches the data
    // folder or the working directory.
    bool uses_data_folder;
};

inline constexpr std::size_t command_count = 34;

extern const std::array<CommandRow, command_count> command_table;

// The command whose name has exactly these bytes, if any.
[[nodiscard]] std::optional<CommandRow> find_command(std::string_view name);

[[nodiscard]] std::string_view key_name(ArgumentKey key);

}  // namespace tq

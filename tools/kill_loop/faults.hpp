/*
 * Lists each fault kind the kill loop can report and gives each a plural label for the printed
 * figures. The enum's underlying values index fault_names directly, so both lists must stay in the
 * same order. The static_assert catches a count mismatch but not a reordering. Fault pairs a kind
 * with a free-text detail.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tq::kill_loop {

// Every fault the kill loop looks for, in the order it reports them.
enum class FaultKind : std::size_t {
    writer_ended,
    startup_failed,
    vault_not_opening,
    torn_vault_record,
    vault_record_neither,
    torn_record,
    missing_record,
    theme_neither,
    leftover_temporary,
    damaged_gzip,
    damaged_tar,
    torn_backup_record,
    backup_without_vault,
    backup_vault_not_opening,
    backup_count,
    folder_unreadable,
    grid_neither,
    login_locked,
};

inline constexpr std::array<std::string_view, 18> fault_names = {
    "writers that ended before their kill",
    "start-up passes that failed",
    "vaults that failed to open",
    "torn records in the vault",
    "vaults holding neither the old nor the new record",
    "torn records",
    "missing records",
    "profiles holding neither the old nor the new theme",
    "leftover temporary files",
    "cut-off or damaged gzip streams",
    "cut-off or damaged tars",
    "torn records in a back-up",
    "back-ups without their vault",
    "back-ups whose vault does not open",
    "back-up folders without 1 to 5 archives",
    "data folders that could not be read",
    "profiles holding neither the old nor the new login grid",
    "vaults that neither the old grid and key nor the new ones opened",
};

// Ties the array's length to the last enumerator, so a new kind without a label fails to compile.
static_assert(fault_names.size() == static_cast<std::size_t>(FaultKind::login_locked) + 1);

// Relies on the enum starting at zero with no gaps. For example, damaged_gzip is 9 and maps to the
// tenth label.
[[nodiscard]] constexpr std::string_view fault_name(FaultKind kind) {
    return fault_names[static_cast<std::size_t>(kind)];
}

struct Fault {
    FaultKind kind;
    std::string detail;
};

}  // namespace tq::kill_loop

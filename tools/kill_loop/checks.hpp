#pragma once

#include "kill_loop/account.hpp"
#include "kill_loop/faults.hpp"
#include "kill_loop/writer.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tq::kill_loop {

inline constexpr std::size_t kept_backups = 5;

// Interrupted writes a kill left on disk, seen by their names before any
// program start reads or sweeps them.
struct InterruptedWrites {
    // A committed vault write whose renames the next reader finishes.
    bool committed_pair = false;
    // Temporary files of a write not committed, in the settings folder.
    bool settings_temporaries = false;
    // An archive under its temporary name in the back-up folder.
    bool backup_temporaries = false;
};
[[nodiscard]] InterruptedWrites find_interrupted_writes(const std::filesystem::path& base);

// What the next program start found: every fault, and the record and the
// theme that stand now.
struct StartupFindings {
    std::vector<Fault> faults;
    std::optional<std::uint64_t> record;
    std::optional<int> theme;
};

// The theme profile.json holds, as it is on disk.
[[nodiscard]] int stored_theme(const std::filesystem::path& base);

// Starts as the next program start would (the page flow into the account
// and its start-up pass with a back-up), then checks: the vault opens with
// the keys and holds, whole, the last record saved or the one in flight;
// profile.json holds the last theme or the one in flight; every record
// parses; no temporary file is left anywhere in the base folder; the
// back-up folder holds one to five archives, each whole, each with a vault
// that opens.
[[nodiscard]] StartupFindings check_next_startup(const FolderLock& lock, const AccountKeys& keys,
                                                 const WriterProgress& progress);

}  // namespace tq::kill_loop

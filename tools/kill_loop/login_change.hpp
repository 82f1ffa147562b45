#pragma once

#include "kill_loop/faults.hpp"
#include "kill_loop/writer.hpp"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace tq::kill_loop {

// The size of the login grid the profile's settings name.
[[nodiscard]] int stored_grid(const std::filesystem::path& base);

// The writer of a forked child for a drive-key profile: starts as the
// program does, with the plan's drives, then changes the login again and
// again as the pages do, from the grid the last commit left to one of the
// other size (3 x 3 and 4 x 4): opens the change, saves the replacement
// grid, sets up a new drive key on the drive, logs in with the current
// grid and then with the new one, which commits the change, and logs in
// with the new grid.
[[noreturn]] void run_login_change_writer(const WriterPlan& plan, WriterProgress& progress);

// What a start after a kill found of the login change.
struct LoginChangeFindings {
    std::vector<Fault> faults;
    // The grid the settings name now.
    int grid = 0;
    bool change_open = false;
    // A committed change whose drive still holds the new key as pending.
    bool key_pending_after_commit = false;
    // The temporary files of cut-off key file writes on the drive: nothing
    // removes them there.
    std::size_t drive_temporaries = 0;
};

// Starts as the next program start would, with the plan's drives, and logs
// in as the pages then do: with the current grid as the first step of a
// change still open, else as a normal login. The grid must be the last
// committed one or, when a change was in flight, the new one, and the
// vault must open with it and the key the drive gives.
[[nodiscard]] LoginChangeFindings check_login_change(const WriterPlan& plan, const WriterProgress& progress);

}  // namespace tq::kill_loop

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tq::kill_loop {

struct AccountChangePlan {
    // A new or empty folder for the loops' base folders and archives.
    std::filesystem::path folder;
    std::size_t kills;
    std::size_t large_entries;
    std::uint64_t seed;
};

// The kill loops of the two account changes: the erase of a profile listed
// twice, and the import of another account's archive. Each kill falls while
// the change runs (or just after), in a base folder copied afresh from one
// prepared account; after it a program start must find every account the
// list names whole and nothing of any account it does not name, and an
// import the list did not take must run through again. Prints the figures;
// gives the number of faults found.
[[nodiscard]] std::size_t run_account_change_loops(const AccountChangePlan& plan);

}  // namespace tq::kill_loop

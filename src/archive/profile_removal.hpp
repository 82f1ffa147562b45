#pragma once

#include "core/json_text.hpp"
#include "platform/context.hpp"

#include <filesystem>
#include <string>

namespace tq {

// Removes the data folder of the account whose "root" is the working
// directory (settings, back-ups, any pending or unpack folder) as the
// profile list is replaced by new_list, the list with the account's entry
// dropped or renamed; then moves the working directory to the base folder. The account folder
// and its empty "root" stay. Answers "success".
//
// So that no crash leaves the data without the list naming it, nor the
// list naming an account whose data is gone: a removal mark (an empty
// folder) is made beside the data first, then the list is replaced, then
// the data is renamed into the mark in one step and removed with it. The
// next start settles what a crash left (settle_interrupted_removals); a
// failing list replacement is settled at once by the same rule, by the
// list on disk, and still fails.
std::string remove_profile_data(Context& context, const Json& new_list);

// Deletes the current profile: its first entry in the profile list, and
// its data. Answers "success" from the base folder.
[[nodiscard]] std::string erase(Context& context);

// At a start, before any profile is entered: an account folder under
// accounts that holds a removal mark loses its data and the mark when the
// profile list no longer names it; while the list names it, its data stays
// (put back in place if the mark had taken it in) and the mark goes. A
// list that cannot be read, or holds no list "accounts", touches nothing.
void settle_interrupted_removals(const std::filesystem::path& accounts, const std::filesystem::path& list_path);

}  // namespace tq

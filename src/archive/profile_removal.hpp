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
// next start settles what a crash left (settle_interrupted_removal); a
// failing list replacement is settled at once by the same rule, by the
// list on disk, and still fails.
std::string remove_profile_data(Context& context, const Json& new_list);

// Deletes the current profile: its first entry in the profile list, and
// its data. Answers "success" from the base folder.
[[nodiscard]] std::string erase(Context& context);

// Ends a removal of an account folder's data that a crash cut short, by
// accounts, the profile list's "accounts" as it stands; the folder's name
// is the id. Data enters the removal mark only after the list was
// replaced, so whatever the mark holds goes with it, whatever the list
// says. An empty mark was made before the list changed (or is all a
// finished removal left): the data in place goes with it when the list no
// longer names the account, and stays when it does.
void settle_interrupted_removal(const std::filesystem::path& account, const Json& accounts);

}  // namespace tq

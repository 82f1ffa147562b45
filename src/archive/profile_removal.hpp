#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// Removes the data folder of the account whose "root" is the working
// directory (settings, back-ups, any pending or unpack folder) and moves
// the working directory to the base folder. The account folder and its
// empty "root" stay. Answers "success".
std::string remove_profile_data(Context& context);

// Deletes the current profile: its first entry in the profile list, then
// its data. Answers "success" from the base folder.
[[nodiscard]] std::string erase(Context& context);

}  // namespace tq

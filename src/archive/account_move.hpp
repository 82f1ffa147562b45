#pragma once

#include "core/json_text.hpp"
#include "platform/context.hpp"

#include <filesystem>
#include <string>

namespace tq {

// Moves the profile whose "root" is the working directory over to the
// account folder of id, with the unpacked settings in place of its own, and
// then points its first entry in the profile list there, with the
// profile's "name" and "image", and removes the current account's data
// (remove_profile_data), which leaves the working directory in the base
// folder. The new account folder is filled whole (merged into what it
// already holds; a file already there stops the move before anything
// lands) and synced before the list changes, and the list is replaced
// atomically. The unpacked folder is moved, not copied.
void move_profile_to_account(Context& context, const std::filesystem::path& unpacked, const std::string& id,
                             const Json& profile);

}  // namespace tq

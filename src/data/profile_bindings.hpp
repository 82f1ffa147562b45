#pragma once

#include "app/command_call.hpp"

namespace tq {

// Binds the profile chooser's commands and the commands on one profile's
// settings, picture bank, login grid and site icons to their bodies.
void add_profile_commands(CommandBodies& bodies);

}  // namespace tq

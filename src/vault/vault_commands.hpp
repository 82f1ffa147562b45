#pragma once

#include "app/command_call.hpp"

namespace tq {

// Binds the vault encryption commands to their bodies.
void add_vault_commands(CommandBodies& bodies);

}  // namespace tq

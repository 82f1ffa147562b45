/*
 * Builds the program's whole command table by letting the vault, startup and profile groups each
 * add their bodies to one shared collection.
 */
#include "app/command_bodies.hpp"

#include "data/profile_bindings.hpp"
#include "data/startup_commands.hpp"
#include "vault/vault_commands.hpp"

namespace tq {

CommandBodies all_command_bodies() {
    CommandBodies bodies;
    add_vault_commands(bodies);
    add_startup_commands(bodies);
    add_profile_commands(bodies);
    return bodies;
}

}  // namespace tq

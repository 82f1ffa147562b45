/*
 * Registers the vault commands in the table of command bodies, each wrapped by answering so that
 * its result is the call's answer. get_random and save_user_data also take the call's context, and
 * save_user_data takes the call's granted storage.
 */
#include "vault/vault_commands.hpp"

#include "vault/random_commands.hpp"
#include "vault/save_user_data.hpp"

namespace tq {

void add_vault_commands(CommandBodies& bodies) {
    bodies.emplace("get_random", answering([](CommandCall& call) { return get_random(call.argument, call.context); }));
    bodies.emplace("get_sha256", answering([](CommandCall& call) { return get_sha256(call.argument); }));
    bodies.emplace("get_sha512", answering([](CommandCall& call) { return get_sha512(call.argument); }));
    bodies.emplace("save_user_data", answering([](CommandCall& call) {
                       return save_user_data(call.argument, granted_storage(call), call.context);
                   }));
}

}  // namespace tq

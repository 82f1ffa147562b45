#include "vault/vault_commands.hpp"

#include "vault/random_commands.hpp"

namespace tq {

void add_vault_commands(CommandBodies& bodies) {
    bodies.emplace("get_random", answering([](CommandCall& call) { return get_random(call.argument, call.context); }));
    bodies.emplace("get_sha256", answering([](CommandCall& call) { return get_sha256(call.argument); }));
    bodies.emplace("get_sha512", answering([](CommandCall& call) { return get_sha512(call.argument); }));
}

}  // namespace tq

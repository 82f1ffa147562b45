/*
 * Saves the edited vault record under the two keys the current login placed in storage, holding
 * the key copies in wiped strings.
 */
#include "vault/save_user_data.hpp"

#include "core/failure.hpp"
#include "core/wiped.hpp"
#include "vault/vault_file.hpp"

namespace tq {

std::string save_user_data(const std::string& data, Storage& storage, Context& context) {
    const Wiped<std::string> secure_key(get_slot(secure_key_slot, storage));
    const Wiped<std::string> vault_key(get_slot(vault_key_slot, storage));
    // Both slots are checked before write_vault, so an empty key writes nothing at all.
    if (secure_key->empty() || vault_key->empty()) fail("no login has filled the vault keys");
    write_vault(*vault_key, *secure_key, data, context);
    return "success";
}

}  // namespace tq

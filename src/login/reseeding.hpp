#pragma once

#include "core/json_text.hpp"
#include "core/storage.hpp"
#include "core/wiped.hpp"
#include "platform/context.hpp"

#include <string>
#include <string_view>

namespace tq {

// A re-seed worked out whole before anything is written: the profile's new
// masks, the record with every login stored again for the new keys, and
// the new keys that seal it, which the next login with the same pictures
// derives, and the login_state that login gives.
struct Reseed {
    // {"mask_one", "mask_two"}: decimal texts of fresh 129-digit hex numbers.
    Json new_masks;
    // The page's record, every login's current and previous field sets
    // re-encoded: a fresh salt, complexity the number 1, and the set's
    // password masked under the new generator secret.
    std::string record;
    Wiped<std::string> vault_key;
    Wiped<std::string> secure_key;
    Wiped<std::string> generator_secret;
    Wiped<std::string> login_state;
};

// Works out a re-seed of the account whose root is the working directory,
// from the page's record, the generator secret of the last login and its
// login_state ("hash_one_origin", "full_chunk" and "iterations" are read).
// The keys are those the next login with the same pictures derives: the
// same login material, the profile's "sa" and the new masks. The
// login_state, the profile, the logins and every password under the
// previous secret are worked out before the derivation, so that most
// refusals cost no Argon2id run. Fails on a record or login_state of
// another form, a login whose password cannot be worked out, and a login
// that its new form would not give the same password back for (a generated
// byte password whose length is above 128). Reads the profile; writes
// nothing.
[[nodiscard]] Reseed prepare_reseed(const std::string& user_data, std::string_view previous_secret,
                                    const std::string& login_state, Context& context);

// Writes a prepared re-seed: the new masks and the vault under the new keys
// replace profile.json and credentials.json together, so that after an
// interruption at any step the old pair or the new one opens with the same
// pictures.
void write_reseed(const Reseed& reseed, Context& context);

// Command: re-seeds with the generator secret and login_state the last
// login left in Storage. Once both files are written the slots get the new
// keys and login_state, as the next login with the same pictures would:
// a vault saved before that login is sealed under keys the new masks fit.
// A refused or failed re-seed leaves every slot.
[[nodiscard]] std::string refresh_seed(const std::string& data, Storage& storage, Context& context);

}  // namespace tq

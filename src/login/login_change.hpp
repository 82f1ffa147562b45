#pragma once

#include "core/big_integer.hpp"
#include "platform/context.hpp"

#include <string>

namespace tq {

// Command: opens a change of login by setting the settings profile's
// "config" to false and "set_new_pass" to true; answers the profile's text
// from before. A drive-key profile whose last change was cut off before its
// drives were rewritten has them rewritten first.
[[nodiscard]] std::string new_pass_gen(Context& context);

// What committing a change writes into the settings folder, all worked out
// before the first write.
struct LoginChange {
    // The settings profile with the pending copy's grid, theme and drive-key
    // keys, the new masks, and the change closed.
    std::string profile;
    std::string new_grid_name;
    std::string new_grid;
    std::string old_grid_name;
    // Whether the committed profile asks for the drive key, whose pending
    // entry then becomes the account's entry on the drives.
    bool requires_drive_key = false;
};

// Works out the commit of a change from the replacement grid's
// hash_one_done A and a login_state holding the current grid's
// "hash_one_done" O1 and "hash_two_done" O2 with the replacement grid's
// "full_chunk" and "iterations". The new masks are O1 XOR A and O2 XOR C,
// where C is the second password derived from O1 and the replacement's
// pieces with both masks 0; with them the replacement grid derives the
// current keys. Reads the settings profile, the pending copy and its grid
// file; writes nothing.
[[nodiscard]] LoginChange prepare_login_change(const BigInteger& new_hash_one_done, const std::string& login_state,
                                               Context& context);

// Writes a prepared change so that an interruption at any step leaves the
// current grid or the new one opening the vault: the new grid file and the
// profile are replaced together, then the old grid file (of another name)
// and the switch folder are removed, and last the pending drive key, when
// the profile asks for one, becomes the account's key on the drives.
void write_login_change(const LoginChange& change, Context& context);

// Commits the replacement grid of a change, prepared and written as above,
// and answers "done".
[[nodiscard]] std::string commit_new_login(const BigInteger& new_hash_one_done, const std::string& login_state,
                                           Context& context);

}  // namespace tq

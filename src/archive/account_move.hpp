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
// folder. The unpacked folder is moved, not copied.
//
// So that no crash leaves an account nobody lists, nor bars the same move
// later: a move mark (a folder) is made in the new account folder first;
// the account is gathered inside it, a record of what will move in is
// written, the entries move in (merged into what the folder already holds;
// a file already there stops the move before anything lands) and are
// synced, then the list is replaced atomically, and the mark goes last. A
// failure is settled at once, a crash at the next start
// (settle_interrupted_move); a mark an earlier move left in the folder is
// settled before the move begins.
void move_profile_to_account(Context& context, const std::filesystem::path& unpacked, const std::string& id,
                             const Json& profile);

// Ends a move into the account folder that a crash cut short, by accounts,
// the profile list's "accounts" as it stands; the folder's name is the id.
// Until its record is written nothing has moved in, and the mark goes. With
// a record, the move counts when the list names the account or the account
// it left has lost its data: the mark goes and the rest stays. Otherwise
// the account it left keeps its data, and what the move put into the
// folder goes with the mark. Anything the folder held before the move
// stays. Run after the removals are settled; a record that cannot be read
// leaves the folder as it is.
void settle_interrupted_move(const std::filesystem::path& account, const Json& accounts);

}  // namespace tq

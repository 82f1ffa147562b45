#pragma once

#include "core/context.hpp"

namespace tq {

// Gives the account whose "root" is the working directory its folders
// "dat", "dat/settings", "dat/back_file" and its four default files, each
// only where nothing exists yet. Fresh random values are drawn on every run,
// also when every file exists. Needs the base folder's profile list.
void write_account_defaults(Context& context);

}  // namespace tq

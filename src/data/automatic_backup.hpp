#pragma once

#include "core/context.hpp"

namespace tq {

// Adds one back-up of the account's settings to "../dat/back_file" under the
// current UTC stamp, first removing the entry listed first when the folder
// already holds five or more entries of any kind. Runs from the account's
// "root" and ends there.
void write_automatic_backup(Context& context);

}  // namespace tq

#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// Writes the current profile's back-up archive to the path the user chose
// in the save dialog, followed directly by the UTC stamp and ".tar.gz"
// (no separator); a relative path is taken from the account folder. The
// archive appears only complete: it is written under a temporary name
// beside it and renamed; one that a kill left there goes at the next export
// into that folder. Runs from the account's "root" and ends there.
void export_dat(const std::string& data, Context& context);

}  // namespace tq

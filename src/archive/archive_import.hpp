#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// Brings a profile back from a back-up archive at path (relative to the
// account's "root", or absolute), from that "root". "-" names no archive
// and answers "fail" at once. The archive is unpacked into a fresh unpack
// area, where nothing is taken from it before its whole gzip stream has
// checked out, and refused ("fail", profile unchanged) unless it holds
// profile.json, credentials.json, temp.json and imageBank.json and its
// profile had a login grid and names an account id. An archive of the
// current account replaces the settings folder in one step; one of another
// account becomes that account's folder, taking over the profile's list
// entry and back-ups, and the current account's data is removed. On
// "success" the working directory is the base folder. The unpack area is
// gone afterwards in every outcome. An archive that cannot be read as one
// fails as an UnreadableArchive, and then nothing else has changed.
[[nodiscard]] std::string import_account_archive(const std::string& path, Context& context);

// The Import tile: the archive the user picked.
[[nodiscard]] std::string account_import(const std::string& path, Context& context);

// The Recover tile: the automatic back-ups, at most five, tried from the
// newest to the oldest (see list_backups_oldest_first) until one imports;
// one that cannot be read as an archive (an UnreadableArchive: not gzip, a
// damaged stream, beyond the archive limits, ...) counts as refused. More
// than five entries fail before any import.
[[nodiscard]] std::string account_recover(Context& context);

}  // namespace tq

#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace tq::testing {

using Paths = std::vector<std::filesystem::path>;

// Whether the file system's listing of back-ups (listed) is one a test
// wants, given the same paths oldest first (by_age).
using WantedListing = std::function<bool(const Paths& listed, const Paths& by_age)>;

// A listing other than by name at both ends: the first listed is not the
// oldest and the last listed not the newest.
[[nodiscard]] bool out_of_name_order(const Paths& listed, const Paths& by_age);

// Writes count back-ups into the empty folder, named by UTC stamps a
// second apart, so that the file system lists them as wanted. ext4 lists
// by a hash of the names and tmpfs by the order of creation, so both the
// stamps and the order of creation vary until the listing is as wanted.
// write makes the back-up of the given age rank (0 the oldest) at the
// path. Answers the paths, oldest first; throws when no attempt gives such
// a listing.
Paths write_backups_listed(const std::filesystem::path& folder, int count, const WantedListing& wanted,
                           const std::function<void(const std::filesystem::path&, int rank)>& write);

// The folder's entries in the order the file system lists them.
[[nodiscard]] Paths listing_order(const std::filesystem::path& folder);

}  // namespace tq::testing

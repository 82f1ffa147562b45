#include "data/automatic_backup.hpp"

#include "core/failure.hpp"
#include "data/account_paths.hpp"
#include "data/backup_from_root.hpp"
#include "data/backup_stamp.hpp"

#include <unistd.h>

#include <cstddef>
#include <optional>

namespace tq {
namespace {

constexpr std::size_t kept_backups = 5;

struct BackupListing {
    std::size_t count = 0;
    std::optional<std::filesystem::path> first;
};

// Counts every entry in the file system's own listing order and remembers
// the first one.
BackupListing list_backups(const std::filesystem::path& folder) {
    BackupListing listing;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!listing.first) listing.first = it->path();
        ++listing.count;
    }
    if (error) fail("cannot list " + folder.string());
    return listing;
}

}  // namespace

void write_automatic_backup(Context& context) {
    const BackupListing listing = list_backups(context.working_directory.resolve(backup_folder_from_root));
    // unlink, not remove: a folder listed first fails instead of going away.
    if (listing.count >= kept_backups && ::unlink(listing.first->c_str()) != 0)
        fail("cannot remove the oldest back-up " + listing.first->string());
    const std::string stamp = backup_stamp(context.services.clock->now_utc());
    write_backup_from_root(context, "./dat/back_file/" + stamp + ".tar.gz");
}

}  // namespace tq

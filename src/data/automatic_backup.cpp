#include "data/automatic_backup.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "data/backup_from_root.hpp"
#include "data/backup_stamp.hpp"
#include "data/folder_listing.hpp"

#include <unistd.h>

#include <cstddef>

namespace tq {
namespace {

constexpr std::size_t kept_backups = 5;

}  // namespace

void write_automatic_backup(Context& context) {
    // Counted before the new one is added, over entries of every kind.
    const auto backups = list_folder(context.working_directory.resolve(backup_folder_from_root));
    // unlink, not remove: a folder listed first fails instead of going away.
    if (backups.size() >= kept_backups && ::unlink(backups.front().c_str()) != 0)
        fail("cannot remove the first-listed back-up " + backups.front().string());
    const std::string stamp = backup_stamp(context.services.clock->now_utc());
    write_backup_from_root(context, "./dat/back_file/" + stamp + ".tar.gz");
}

}  // namespace tq

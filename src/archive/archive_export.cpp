#include "archive/archive_export.hpp"

#include "archive/backups.hpp"

namespace tq {

void export_dat(const std::string& data, Context& context) {
    const std::string name = data + backup_stamp(context.services.clock->now_utc()) + ".tar.gz";
    // Made absolute here, as the writer will see it from the account folder.
    const auto target = context.working_directory.resolve("..") / name;
    write_backup_from_root(context, target);
}

}  // namespace tq

/*
 * Runs the archive writer from the account folder and returns the working directory to "root" on
 * both paths.
 */
#include "data/backup_from_root.hpp"

#include "data/backup_archive.hpp"

namespace tq {

void write_backup_from_root(Context& context, const std::filesystem::path& target) {
    WorkingDirectory& working_directory = context.working_directory;
    working_directory.move_to("../");
    try {
        write_backup_archive(working_directory, target);
    } catch (...) {
        working_directory.move_to("./root/");
        // Moving back before rethrowing keeps a failed write from leaving callers in the account
        // folder.
        throw;
    }
    working_directory.move_to("./root/");
}

}  // namespace tq

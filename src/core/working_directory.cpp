/*
 * Keeps a canonical current path and an optional base folder. resolve joins paths to the current
 * path, and move_to changes it only after the target checks out. The role tests compare the
 * current path with paths built from the base folder.
 */
#include "core/working_directory.hpp"

#include "core/failure.hpp"

namespace tq {

// canonical throws when the start does not exist.
WorkingDirectory::WorkingDirectory(const std::filesystem::path& start) : current_(std::filesystem::canonical(start)) {}

std::filesystem::path WorkingDirectory::resolve(const std::filesystem::path& relative) const {
    // Not canonicalised; an absolute argument replaces the current path entirely.
    return current_ / relative;
}

void WorkingDirectory::move_to(const std::filesystem::path& relative) {
    std::error_code error;
    // Resolves ".." and links, so current_ stays canonical.
    auto target = std::filesystem::canonical(current_ / relative, error);
    if (error || !std::filesystem::is_directory(target, error) || error)
        fail("cannot move the working directory to " + relative.string());
    // Reached only after every check has passed, so a failed move leaves current_ as it was.
    current_ = std::move(target);
}

void WorkingDirectory::set_base_folder(const std::filesystem::path& base) { base_ = std::filesystem::canonical(base); }

bool WorkingDirectory::at_base_folder() const { return base_folder_known() && current_ == base_; }

bool WorkingDirectory::at_profile_chooser() const { return base_folder_known() && current_ == base_ / "index_root"; }

bool WorkingDirectory::at_account_root() const {
    // Example: base/dat/accounts/<id>/root matches for any <id>.
    return base_folder_known() && current_.filename() == "root" &&
           current_.parent_path().parent_path() == base_ / "dat" / "accounts";
}

}  // namespace tq

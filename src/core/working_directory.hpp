#pragma once

#include <filesystem>

namespace tq {

// The commands' working directory, held per context instead of the
// process-wide one: GTK and WebKit threads share the process, and tests
// run side by side. Always absolute and canonical.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& start);

    [[nodiscard]] const std::filesystem::path& current() const { return current_; }

    // A relative path taken against the working directory.
    [[nodiscard]] std::filesystem::path resolve(const std::filesystem::path& relative) const;

    // Moves by a relative step such as "../" or "./index_root/"; the target
    // must be an existing folder, else the command fails and nothing moves.
    void move_to(const std::filesystem::path& relative);

    // Where the working directory stands among the data folder's roles.
    // The base folder is known once the start page has entered index_root.
    void set_base_folder(const std::filesystem::path& base);
    [[nodiscard]] bool base_folder_known() const { return !base_.empty(); }
    [[nodiscard]] bool at_base_folder() const;
    // The base folder's index_root: the start pages and the profile chooser.
    [[nodiscard]] bool at_profile_chooser() const;
    // An account's "root" under the base folder's "dat/accounts/<id>".
    [[nodiscard]] bool at_account_root() const;

private:
    std::filesystem::path current_;
    std::filesystem::path base_;
};

}  // namespace tq

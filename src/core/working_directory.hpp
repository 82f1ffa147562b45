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

private:
    std::filesystem::path current_;
};

}  // namespace tq

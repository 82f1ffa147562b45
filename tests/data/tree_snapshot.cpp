/*
 * Builds a TreeSnapshot by walking a folder recursively, and drops a subtree from one so tests can
 * compare the rest.
 */
#include "tree_snapshot.hpp"

#include "core/files.hpp"

namespace tq::testing {

namespace fs = std::filesystem;

TreeSnapshot tree_snapshot(const fs::path& folder) {
    TreeSnapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Keys are relative to folder, so snapshots taken of two different folders compare
        // directly.
        const std::string name = entry.path().lexically_relative(folder).string();
        // Checking for a link first records a link to a folder as a link; is_directory would
        // follow it.
        if (entry.is_symlink()) {
            snapshot[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            snapshot[name] = "<folder>";
        } else if (entry.is_regular_file()) {
            snapshot[name] = read_whole_file(entry.path());
        } else {
            snapshot[name] = "<other>";
        }
    }
    return snapshot;
}

TreeSnapshot without(TreeSnapshot snapshot, const std::string& skipped) {
    std::erase_if(snapshot, [&](const auto& item) {
        const std::string& name = item.first;
        // Matching on skipped + "/" drops the path and its contents but keeps a sibling such as
        // "ab" when "a" is skipped.
        return name == skipped || name.starts_with(skipped + "/");
    });
    return snapshot;
}

}  // namespace tq::testing

#include "archive/interrupted_changes.hpp"

#include "archive/account_move.hpp"
#include "archive/profile_removal.hpp"
#include "core/account_paths.hpp"
#include "core/files.hpp"

#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;

// The account folders, links aside.
std::vector<fs::path> account_folders(const fs::path& accounts) {
    std::vector<fs::path> folders;
    for (const fs::path& entry : list_folder(accounts)) {
        std::error_code error;
        if (fs::symlink_status(entry, error).type() == fs::file_type::directory) folders.push_back(entry);
    }
    return folders;
}

}  // namespace

void settle_interrupted_changes(const fs::path& accounts, const std::optional<Json>& listed) {
    const std::vector<fs::path> folders = account_folders(accounts);
    for (const fs::path& account : folders) remove_tree(account / account_data_name / unpack_area_name);
    if (!listed) return;
    // A move cut short is undone only while the account it left keeps its
    // data, which the removals decide.
    for (const fs::path& account : folders) settle_interrupted_removal(account, *listed);
    for (const fs::path& account : folders) settle_interrupted_move(account, *listed);
}

}  // namespace tq

/*
 * Collects a folder's entry paths through the error-code overloads and turns any listing error
 * into a failure.
 */
#include "data/folder_listing.hpp"

#include "core/failure.hpp"

namespace tq {

std::vector<std::filesystem::path> list_folder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    // An error when opening or stepping ends the loop, and the check below reports it.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error) fail("cannot list " + folder.string());
    return entries;
}

}  // namespace tq

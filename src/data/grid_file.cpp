/*
 * Derives a grid's file name from its size and rejects names that are unsafe.
 */
#include "data/grid_file.hpp"

#include "core/failure.hpp"
#include "data/plain_name.hpp"

namespace tq {

std::string grid_file_name(const Json& size) {
    std::string name = compact(size) + "matrix.json";
    require_plain_name(name);
    // A text size "5" would give "\"5\"matrix.json".
    if (name.find('"') != std::string::npos) fail("quote in a grid file name");
    return name;
}

}  // namespace tq

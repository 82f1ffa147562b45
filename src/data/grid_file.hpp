#pragma once

#include "core/json_rules.hpp"

#include <string>

namespace tq {

// The name of a login grid's file: the compact JSON text of the grid size
// followed by "matrix.json" (5matrix.json for 5, nullmatrix.json for null).
// Fails when that is no plain file name or holds a double quote: a text
// size keeps its quotes, which no file name may contain here, as on the
// system the records were first written on.
[[nodiscard]] std::string grid_file_name(const Json& size);

}  // namespace tq

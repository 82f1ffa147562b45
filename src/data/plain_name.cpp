/*
 * Checks a single path component and turns a rejected one into a failure.
 */
#include "data/plain_name.hpp"

#include "core/failure.hpp"

namespace tq {

bool is_plain_name(std::string_view name) {
    // The two-character view holds the NUL, which a plain literal would stop at.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

void require_plain_name(std::string_view name) {
    if (!is_plain_name(name)) fail("not a plain name");
}

}  // namespace tq

/*
 * Accepts only the exact names "settings" and "switch"; anything else fails.
 */
#include "data/settings_folder.hpp"

#include "core/failure.hpp"

namespace tq {

void require_settings_folder(std::string_view folder) {
    if (folder != "settings" && folder != "switch") fail("not a settings folder");
}

}  // namespace tq

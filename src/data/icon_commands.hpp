#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// Looks a web site's name up in the base folder's icon bank; answers the
// icon's data-URL text, or "fail".
[[nodiscard]] std::string check_icons(const std::string& name, Context& context);

}  // namespace tq

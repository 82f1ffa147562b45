#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// The picture bank, the settings record of a settings folder and the colour
// theme of the current account, whose root is the working directory.
[[nodiscard]] std::string bank_import(Context& context);
[[nodiscard]] std::string bank_export(const std::string& bank, Context& context);
[[nodiscard]] std::string profile_import(const std::string& folder, Context& context);
[[nodiscard]] std::string theme_change(Context& context);

}  // namespace tq

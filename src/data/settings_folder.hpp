#pragma once

#include <string_view>

namespace tq {

// Fails unless the page named one of an account's two settings folders,
// "settings" or "switch"; checked before any file is read.
void require_settings_folder(std::string_view folder);

}  // namespace tq

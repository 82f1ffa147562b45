#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// The login grid's pictures of a settings folder ("settings" or "switch").
[[nodiscard]] std::string matrix_import(const std::string& folder, Context& context);

// Stores the grid the editor built: until the first login has sealed the
// vault, the first grid into the settings folder (closing a change of login
// opened before it); once sealed, and only while a change of login is in
// progress, the replacement grid as a pending copy in the switch folder.
// Answers "success", or "fail" when the profile's "set_new_pass" is no
// boolean; a sealed vault without a change, or a "set" that is no boolean,
// ends without an answer and with nothing written.
[[nodiscard]] std::string profile_export_image(const std::string& grid_export, Context& context);

}  // namespace tq

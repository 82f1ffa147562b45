#pragma once

#include <string_view>

namespace tq {

// True for one plain folder or file name: not empty, not "." or "..", and
// without "/" or NUL, so that it cannot reach outside the folder it is
// joined to.
[[nodiscard]] bool is_plain_name(std::string_view name);

// Fails unless the name is plain.
void require_plain_name(std::string_view name);

}  // namespace tq

#pragma once

#include "core/json_text.hpp"

#include <string>

namespace tq {

// The shell calls readFileBytes and listFolder. Each takes the call's
// argument object {"path": absolute path} and throws std::runtime_error
// whose text is the page's rejection.

// The whole content of the regular file at the path.
[[nodiscard]] std::string read_file_bytes(const Json& arguments);

// The folder's entries sorted by name: [{"name", "path", "folder"}].
[[nodiscard]] Json list_folder(const Json& arguments);

}  // namespace tq

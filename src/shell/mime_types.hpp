#pragma once

#include <string_view>

namespace tq {

// The content type the window sends for a page path, chosen by its
// extension (case ignored); "application/octet-stream" for anything else.
[[nodiscard]] std::string_view mime_type(std::string_view path);

}  // namespace tq

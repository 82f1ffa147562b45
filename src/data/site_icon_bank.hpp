#pragma once

#include <string_view>

namespace tq {

// The built-in web-site icon bank, the exact bytes of "website_image.json".
[[nodiscard]] std::string_view site_icon_bank_text();

}  // namespace tq

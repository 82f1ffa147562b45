#pragma once

#include "shell/page_table.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace tq {

// The scheme the window's pages come from: "app://localhost/<path>".
inline constexpr std::string_view page_scheme = "app";

// Serves every request of the scheme from the table; call once, before the
// first page loads. The scheme counts as secure, as the pages' origin would
// be on any other system, so that secure-context features work.
void register_page_scheme(WebKitWebContext* context, PageTable table);

// The address of a page given by its path without the leading "/".
[[nodiscard]] std::string page_uri(std::string_view page);

// True when the address is one of the table's pages.
[[nodiscard]] bool is_page_uri(const char* uri);

}  // namespace tq

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tq {

// One page compiled into the program: its path (beginning with "/") and its
// bytes as one gzip member.
struct PageEntry {
    std::string_view path;
    std::string_view compressed;
};

// The pages the window serves, generated at build time (cmake/page_table.cmake).
using PageTable = std::span<const PageEntry>;

// The entry stored under exactly this path, if any.
[[nodiscard]] std::optional<PageEntry> find_page(PageTable table, std::string_view path);

// The original bytes of a gzip member; throws std::runtime_error when the
// data is not one whole, intact gzip member.
[[nodiscard]] std::string inflate_gzip(std::string_view compressed);

}  // namespace tq

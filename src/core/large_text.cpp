#include "core/large_text.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace tq {
namespace {

constexpr std::uintptr_t huge_page_bytes = std::uintptr_t{2} << 20;

// Below this a room holds at most one whole huge page.
constexpr std::size_t large_text_bytes = 2 * huge_page_bytes;

}  // namespace

void reserve_large_text(std::string& text, std::size_t size) {
    text.reserve(size);
    if (text.capacity() < large_text_bytes) return;
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (start + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
    const std::uintptr_t last = (start + text.capacity()) & ~(huge_page_bytes - 1);
    // Only advice: where the kernel has no huge pages to give, the room
    // stays as it is.
    if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void append_large_text(std::string& text, std::string_view more) {
    if (text.size() + more.size() > text.capacity()) {
        reserve_large_text(text, std::max(2 * text.capacity(), text.size() + more.size()));
    }
    text.append(more);
}

}  // namespace tq

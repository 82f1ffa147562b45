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
    char* const begin = text.data();
    // The room's whole huge pages: from the first huge-page boundary in it
    // to the last one.
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::size_t lead = (huge_page_bytes - start % huge_page_bytes) % huge_page_bytes;
    if (text.capacity() <= lead) return;
    const std::size_t whole = (text.capacity() - lead) / huge_page_bytes * huge_page_bytes;
    // Only advice: where the kernel has no huge pages to give, the room
    // stays as it is.
    if (whole > 0) (void)::madvise(begin + lead, whole, MADV_HUGEPAGE);
}

void append_large_text(std::string& text, std::string_view more) {
    if (text.size() + more.size() > text.capacity()) {
        reserve_large_text(text, std::max(2 * text.capacity(), text.size() + more.size()));
    }
    text.append(more);
}

}  // namespace tq

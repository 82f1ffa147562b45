#include "core/wiped.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tq {
namespace {

// Records, at the moment memory is handed back, whether any byte of it
// was still not zero.
std::vector<bool> freed_with_secret;

template <class T>
struct InspectingAllocator {
    using value_type = T;
    InspectingAllocator() = default;
    template <class U>
    InspectingAllocator(const InspectingAllocator<U>&) {}
    T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T* memory, std::size_t count) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(memory);
        freed_with_secret.push_back(
            std::any_of(bytes, bytes + count * sizeof(T), [](unsigned char b) { return b != 0; }));
        std::allocator<T>().deallocate(memory, count);
    }
    bool operator==(const InspectingAllocator&) const { return true; }
};

using InspectedText = std::basic_string<char, std::char_traits<char>, InspectingAllocator<char>>;

TEST(Wiped, ASecretIsZeroBeforeItsMemoryIsFreed) {
    freed_with_secret.clear();
    {
        // Long enough to live on the heap, where the allocator sees it go.
        Wiped<InspectedText> secret(InspectedText(64, 's'));
        EXPECT_EQ(secret->size(), 64u);
    }
    { InspectedText unwiped(64, 's'); }
    EXPECT_EQ(freed_with_secret, (std::vector<bool>{false, true}));
}

TEST(Wiped, EveryTextOfAListIsZeroBeforeItsMemoryIsFreed) {
    freed_with_secret.clear();
    {
        Wiped<std::vector<InspectedText>> secrets;
        secrets->reserve(2);
        secrets->emplace_back(64, 's');
        secrets->emplace_back(80, 't');
    }
    EXPECT_EQ(freed_with_secret, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace tq

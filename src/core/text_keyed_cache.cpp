#include "core/text_keyed_cache.hpp"

namespace tq {

// The text is compared outside the lock: a kept entry never changes, only
// which one is the last.
std::shared_ptr<const void> TextKeyedCache::kept_for(const std::string& text, const std::type_info& type) const {
    std::shared_ptr<const Kept> last;
    {
        const std::lock_guard lock(mutex_);
        last = last_;
    }
    if (!last || *last->type != type || last->text != text) return nullptr;
    return last->value;
}

void TextKeyedCache::keep(std::string text, const std::type_info& type, std::shared_ptr<const void> value) {
    auto kept = std::make_shared<const Kept>(Kept{std::move(text), &type, std::move(value)});
    const std::lock_guard lock(mutex_);
    last_ = std::move(kept);
}

}  // namespace tq

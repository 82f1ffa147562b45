#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <utility>

namespace tq {

// Keeps the one value last built from a text, with that text, so that a
// large file read whole at every call is built into its value again only
// when its bytes change. The key is the whole text, not the file's size and
// times: a rewrite of the same size within one tick of the file system's
// clock (or one that keeps the old times) leaves those unchanged, but not
// the bytes. A slot for one kind of value (a value of another kind is built
// anew, never taken for the kept one), so that the context can hold it for
// an area above it, which fills it. Safe to share between threads.
class TextKeyedCache {
public:
    // The value of the text: the kept one when the text is the last one
    // byte for byte, else build(text)'s, which is kept from then on. When
    // build throws, the kept value stays.
    template <typename Value, typename Build>
    [[nodiscard]] std::shared_ptr<const Value> value_of(std::string text, Build build) {
        if (std::shared_ptr<const void> kept = kept_for(text, typeid(Value))) {
            return std::static_pointer_cast<const Value>(std::move(kept));
        }
        auto value = std::make_shared<const Value>(build(std::as_const(text)));
        keep(std::move(text), typeid(Value), value);
        return value;
    }

private:
    struct Kept {
        std::string text;
        const std::type_info* type;
        std::shared_ptr<const void> value;
    };

    [[nodiscard]] std::shared_ptr<const void> kept_for(const std::string& text, const std::type_info& type) const;
    void keep(std::string text, const std::type_info& type, std::shared_ptr<const void> value);

    mutable std::mutex mutex_;
    std::shared_ptr<const Kept> last_;
};

}  // namespace tq

#pragma once

#include <openssl/crypto.h>

#include <string>
#include <utility>
#include <vector>

namespace tq {

// Overwrites a buffer's bytes with zeros, in a way the compiler keeps.
template <class Text>
void wipe(Text& text) {
    OPENSSL_cleanse(text.data(), text.size() * sizeof(typename Text::value_type));
}

// The same for every text of a list.
template <class Char, class Traits, class Allocator>
void wipe(std::vector<std::basic_string<Char, Traits, Allocator>>& texts) {
    for (auto& text : texts) wipe(text);
}

// A buffer holding a secret (a password, an entry key, the generator
// secret), overwritten with zeros when it is dropped. Text is a contiguous
// container (std::string, std::u16string, std::vector<unsigned char>,
// std::array) or a list of texts.
// Only the bytes up to its size are wiped, so the buffer is never shrunk
// while it holds the secret.
template <class Text>
class Wiped {
public:
    Wiped() = default;
    explicit Wiped(Text text) : text_(std::move(text)) {}
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;
    ~Wiped() { wipe(text_); }

    [[nodiscard]] Text& operator*() { return text_; }
    [[nodiscard]] const Text& operator*() const { return text_; }
    [[nodiscard]] Text* operator->() { return &text_; }
    [[nodiscard]] const Text* operator->() const { return &text_; }

    // A copy of the secret for a caller that wipes it in turn; this buffer
    // is still wiped when dropped.
    [[nodiscard]] Text copy() const { return text_; }
    // Hands the secret over whole to a caller that now owns it.
    [[nodiscard]] Text release() { return std::exchange(text_, Text()); }

private:
    Text text_;
};

}  // namespace tq

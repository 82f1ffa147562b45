#pragma once

#include <string>

namespace tq {

// The desktop's clipboard, shared with every other program of the user.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts the UTF-8 text on the clipboard as its only content, marked as a
    // secret for clipboard histories; the empty text empties it. Fails the
    // command when the clipboard refuses the text.
    virtual void put_text(const std::string& text) = 0;
};

}  // namespace tq

#pragma once

#include <string>
#include <string_view>

namespace tq {

// Combines two UTF-8 texts by exclusive or of their UTF-16 code units, unit
// i with unit i, over the shorter of the two; units beyond it are dropped.
// The result is read as UTF-16 and given back as UTF-8. A cut or a
// combination that leaves half a surrogate pair, or an input that is not
// UTF-8, ends the command. Every buffer that held units is wiped.
[[nodiscard]] std::string xor_utf16(std::string_view text, std::string_view key);

}  // namespace tq

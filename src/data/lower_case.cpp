/*
 * Lower-cases UTF-8 text through ICU's UnicodeString, using the root locale.
 */
#include "data/lower_case.hpp"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

namespace tq {

std::string lower_case(std::string_view text) {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::string lowered;
    // The root locale keeps language-specific rules, such as the Turkish dotless i, out of the
    // mapping.
    unicode.toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    return lowered;
}

}  // namespace tq

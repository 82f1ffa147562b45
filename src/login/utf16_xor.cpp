#include "login/utf16_xor.hpp"

#include "core/failure.hpp"
#include "core/wiped.hpp"

#include <unicode/ustring.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tq {
namespace {

std::int32_t icu_length(std::size_t size) {
    if (size > static_cast<std::size_t>(INT32_MAX)) fail("text too long for a UTF-16 conversion");
    return static_cast<std::int32_t>(size);
}

// ICU first measures the output (reporting a buffer overflow for the empty
// buffer), then converts into a buffer of exactly that size, so the secret
// never sits in spare capacity that a wipe would miss.
void check_measure(UErrorCode status, const char* why) {
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) fail(why);
}

std::u16string utf16_from_utf8(std::string_view text) {
    const std::int32_t size = icu_length(text.size());
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, &length, text.data(), size, &status);
    check_measure(status, "text is not UTF-8");
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), length, nullptr, text.data(), size, &status);
    if (U_FAILURE(status)) fail("text is not UTF-8");
    return units;
}

std::string utf8_from_utf16(std::u16string_view units) {
    const std::int32_t size = icu_length(units.size());
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &length, units.data(), size, &status);
    check_measure(status, "units are not valid UTF-16");
    std::string text(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(text.data(), length, nullptr, units.data(), size, &status);
    if (U_FAILURE(status)) fail("units are not valid UTF-16");
    return text;
}

}  // namespace

std::string xor_utf16(std::string_view text, std::string_view key) {
    const Wiped<std::u16string> text_units(utf16_from_utf8(text));
    const Wiped<std::u16string> key_units(utf16_from_utf8(key));
    Wiped<std::u16string> combined(std::u16string(std::min(text_units->size(), key_units->size()), u'\0'));
    for (std::size_t i = 0; i < combined->size(); ++i) {
        (*combined)[i] = static_cast<char16_t>((*text_units)[i] ^ (*key_units)[i]);
    }
    return utf8_from_utf16(*combined);
}

}  // namespace tq

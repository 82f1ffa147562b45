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

// Runs an ICU conversion twice: to measure, then into its exact size.
template <class Output, class Input, class Conversion>
Output convert_measured(Input input, Conversion conversion, const char* why) {
    const std::int32_t size = icu_length(input.size());
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    conversion(nullptr, 0, &length, input.data(), size, &status);
    check_measure(status, why);
    Output output(static_cast<std::size_t>(length), typename Output::value_type{});
    status = U_ZERO_ERROR;
    conversion(output.data(), length, nullptr, input.data(), size, &status);
    if (U_FAILURE(status)) fail(why);
    return output;
}

std::u16string utf16_from_utf8(std::string_view text) {
    return convert_measured<std::u16string>(text, u_strFromUTF8, "text is not UTF-8");
}

std::string utf8_from_utf16(std::u16string_view units) {
    return convert_measured<std::string>(units, u_strToUTF8, "units are not valid UTF-16");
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

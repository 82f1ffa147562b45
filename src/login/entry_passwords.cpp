#include "login/entry_passwords.hpp"

#include "core/decimal_text.hpp"
#include "core/failure.hpp"
#include "core/hex_text.hpp"
#include "core/json_text.hpp"
#include "core/wiped.hpp"
#include "login/utf16_xor.hpp"
#include "vault/digests.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tq {
namespace {

// Hex passwords are cut from 128 hex characters.
constexpr std::uint32_t longest_hex_password = 128;

bool is_utf8_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The character whose code point is the byte (U+0000 to U+00FF), in one or
// two UTF-8 bytes.
void append_byte_character(std::string& text, unsigned char byte) {
    if (byte < 0x80) {
        text.push_back(static_cast<char>(byte));
    } else {
        text.push_back(static_cast<char>(0xC0 | byte >> 6));
        text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
}

// Complexity "3": each byte of the digest that K spells becomes the
// character of that code point. The password is the first `length` bytes of that text, the length raised
// by one when it falls inside a two-byte character. A length past the
// text's end gives the whole text: the end is the last character boundary,
// and refusing would leave such an entry's password out of reach for good.
std::string byte_password(std::string_view key, std::uint32_t length) {
    const Wiped<std::vector<unsigned char>> bytes(bytes_from_hex(key));
    Wiped<std::string> text;
    text->reserve(2 * bytes->size());
    for (const unsigned char byte : *bytes) append_byte_character(*text, byte);
    std::size_t end = std::min<std::size_t>(length, text->size());
    if (end < text->size() && is_utf8_continuation((*text)[end])) ++end;
    return text->substr(0, end);
}

// Complexities "1" and "2" (and every text but "2" and "3", which act as
// "1"): the first `length` hex characters of K, or of the digest of K
// written twice.
std::string hex_password(const std::string& key, const std::string& complexity, std::uint32_t length) {
    if (length > longest_hex_password) fail("a hex password has at most 128 characters");
    if (complexity != "2") return key.substr(0, length);
    Wiped<std::string> doubled;
    doubled->reserve(2 * key.size());
    doubled->append(key).append(key);
    const Wiped<std::string> digest(sha512_text_hex(*doubled));
    return digest->substr(0, length);
}

std::string generated_password(const std::string& key, const std::string& complexity, std::uint32_t length) {
    if (complexity == "3") return byte_password(key, length);
    return hex_password(key, complexity, length);
}

}  // namespace

std::string entry_key(std::string_view salt, std::string_view secret) {
    Wiped<std::string> input;
    input->reserve(secret.size() + salt.size());
    input->append(secret).append(salt);
    return sha512_text_hex(*input);
}

std::string mask_text(std::string_view text, std::string_view salt, std::string_view secret) {
    const Wiped<std::string> key(entry_key(salt, secret));
    return xor_utf16(text, *key);
}

std::string entry_password(const std::string& request, std::string_view secret) {
    const Json fields = read_json_text(request);
    const std::string& salt = string_member(fields, "salt");
    const std::string& complexity = string_member(fields, "complexity");
    const std::string& length_text = string_member(fields, "length");
    const std::string& pass = string_member(fields, "pass");
    const auto length = parse_unsigned_decimal<std::uint32_t>(length_text);

    const Wiped<std::string> key(entry_key(salt, secret));
    const Wiped<std::string> generated(generated_password(*key, complexity, length));
    if (pass == generated_marker) return generated.copy();
    return xor_utf16(*generated, pass);
}

std::string gen_mask(const std::string& data, Storage& storage, Context&) {
    const Wiped<std::string> secret(get_slot(generator_secret_slot, storage));
    const Json request = read_json_text(data);
    return mask_text(string_member(request, "pass"), string_member(request, "salt"), *secret);
}

std::string gen_pass_clipboard_text(const std::string& data, Storage& storage) {
    const Wiped<std::string> secret(get_slot(generator_secret_slot, storage));
    return entry_password(data, *secret);
}

}  // namespace tq

/*
 * Turns JSON values into stored encrypted text and back. seal_json encrypts a value's compact
 * text. open_sealed_json parses the decimal length, decrypts the four texts and reads the
 * plaintext as JSON.
 */
#include "vault/sealed_json.hpp"

#include "core/decimal_text.hpp"

namespace tq {

EncryptedText seal_json(RandomSource& random, std::string_view key_material, const Json& value) {
    return encrypt_text(random, key_material, compact(value));
}

Json open_sealed_json(std::string_view key_material, const std::string& ciphertext,
                      const std::string& initialisation_text, const std::string& tag, const std::string& length) {
    const DecryptedText opened =
        decrypt_text(key_material, ciphertext, initialisation_text, tag, parse_unsigned_decimal<std::uint64_t>(length));
    return read_json_text(opened.text);
}

}  // namespace tq

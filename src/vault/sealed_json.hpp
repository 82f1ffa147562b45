#pragma once

#include "core/json_text.hpp"
#include "platform/random_source.hpp"
#include "vault/text_cipher.hpp"

#include <string_view>

namespace tq {

// Encrypts the compact JSON text of a value.
[[nodiscard]] EncryptedText seal_json(RandomSource& random, std::string_view key_material, const Json& value);

// Decrypts four stored texts, the length written in decimal, and reads the
// result as JSON. The tag flag is not consulted: after a mismatch the text is
// NUL characters, which are no JSON, so the command ends all the same.
[[nodiscard]] Json open_sealed_json(std::string_view key_material, const std::string& ciphertext,
                                    const std::string& initialisation_text, const std::string& tag,
                                    const std::string& length);

}  // namespace tq

#pragma once

#include "core/storage.hpp"
#include "platform/context.hpp"

#include <string>
#include <string_view>

namespace tq {

// The "pass" of an entry whose password is generated, not typed.
inline constexpr std::string_view generated_marker = "0";

// The entry key K: the lowercase hex SHA-512 of the generator secret's
// UTF-8 bytes followed by the salt's, 128 characters. Before any login the
// secret is empty and K is the digest of the salt alone.
[[nodiscard]] std::string entry_key(std::string_view salt, std::string_view secret);

// A typed password masked for storing: its UTF-16 units XOR those of K, so
// that a text longer than 128 units keeps only its first 128. Masking the
// result again under the same salt and secret gives the text back. Fails
// when the cut at 128 units splits a surrogate pair.
[[nodiscard]] std::string mask_text(std::string_view text, std::string_view salt, std::string_view secret);

// The password of one field set of an entry, from a request
// {"salt", "complexity", "length", "pass"} of four strings and the
// generator secret. "pass" "0" marks a generated password, cut from K:
// complexity "2" takes the first "length" characters of the digest of K
// written twice; "3" takes the first "length" UTF-8 bytes, raised to a whole
// character and at most all of them, of the 64 characters whose code points
// are the bytes that K spells; any other complexity the first "length"
// characters of K. Any other "pass" is a masked typed password, unmasked
// with that generated text over the shorter of the two. A "length" that is
// not an unsigned 32-bit decimal text, a length above 128 outside complexity
// "3", or an unmasking that leaves half a surrogate pair ends the command.
[[nodiscard]] std::string entry_password(const std::string& request, std::string_view secret);

// Command: the mask of the MaskRequest {"salt", "pass"} under the current
// login's generator secret. It reads no file; the command table runs it
// after the logins and re-seeds sent before it, so that a mask is never made
// under a secret that a re-seed already sent is about to replace.
[[nodiscard]] std::string gen_mask(const std::string& data, Storage& storage, Context& context);

// The text that gen_pass_clipboard puts on the clipboard: the password of
// a PasswordRequest under the current login's generator secret. It fails
// before anything is copied. The caller wipes the text once it is copied.
[[nodiscard]] std::string gen_pass_clipboard_text(const std::string& data, Storage& storage);

}  // namespace tq

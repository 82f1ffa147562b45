/*
 * Derives a login's keys in two Argon2id rounds: the first hashes hash_one_done under the
 * profile's "sa" text, and its tag feeds both the pick of pieces that, masked, becomes the second
 * password and the second salt. The two tags then give the vault key and the two escaped keys.
 * read_mask and salt_input are also used when a change is committed.
 */
#include "login/login_keys.hpp"

#include "core/wiped.hpp"
#include "login/argon2id.hpp"
#include "login/derivation_steps.hpp"

#include <span>
#include <string_view>

namespace tq {
namespace {

// A view over the string's own bytes, so no extra copy of a secret is made.
std::span<const unsigned char> text_bytes(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}  // namespace

// Every step between the pictures and the keys is a secret too: the Argon2id
// passwords, tags and second salt are wiped when dropped.
LoginKeys derive_login_keys(const BigInteger& hash_one_origin, const Json& profile,
                            const std::vector<BigInteger>& full_chunk, std::uint32_t piece_length) {
    LoginKeys keys;
    keys.hash_one_done = hash_one_origin ^ read_mask(profile, "mask_one");
    Wiped<Argon2idTag> first_tag;
    {
        // The block ends before the second round, so this password is wiped before the next one is
        // built.
        const Wiped<std::vector<unsigned char>> password(keys.hash_one_done.magnitude_bytes());
        argon2id_hash(*password, text_bytes(salt_input(profile)), *first_tag);
    }
    // The second password depends on the first tag, so the two rounds can only run in this order.
    keys.hash_two_done = chain_picks_xor(*first_tag, full_chunk, piece_length) ^ read_mask(profile, "mask_two");
    Wiped<Argon2idTag> second_tag;
    {
        const Wiped<std::vector<unsigned char>> password(keys.hash_two_done.magnitude_bytes());
        const Wiped<std::string> salt(second_salt(*first_tag));
        argon2id_hash(*password, text_bytes(*salt), *second_tag);
    }
    keys.vault_key = vault_key_of(*first_tag, *second_tag);
    keys.generator_secret = escaped_key(*second_tag);
    keys.secure_key = escaped_key(*first_tag);
    return keys;
}

LoginKeys::~LoginKeys() {
    for (std::string* key : {&secure_key, &generator_secret, &vault_key}) wipe(*key);
}

BigInteger read_mask(const Json& profile, const std::string& key) {
    // For example, the string "123" compacts to "123" in quotes and strips to 123, while a missing
    // key compacts to null, which is not decimal.
    const std::string text = compact(key_or_null(profile, key));
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == '"') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == '"') digits.remove_suffix(1);
    return BigInteger::from_decimal(digits);
}

std::string salt_input(const Json& profile) { return compact(key_or_null(profile, "sa")); }

}  // namespace tq

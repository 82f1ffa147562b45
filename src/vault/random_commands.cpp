/*
 * Connects the page's random and digest commands to the vault helpers. Only get_random uses the
 * context, for its random source.
 */
#include "vault/random_commands.hpp"

#include "core/decimal_text.hpp"
#include "platform/random_source.hpp"
#include "vault/digests.hpp"

#include <cstdint>

namespace tq {

std::string get_random(const std::string& data, Context& context) {
    // The data must be an unsigned decimal that fits 32 bits; it is the number of hex characters
    // returned.
    return random_hex(*context.services.random, parse_unsigned_decimal<std::uint32_t>(data));
}

std::string get_sha256(const std::string& data) { return sha256_hex(data); }

std::string get_sha512(const std::string& data) { return sha512_hex(data); }

}  // namespace tq

#include "vault/random_commands.hpp"

#include "core/failure.hpp"
#include "vault/digests.hpp"
#include "vault/random_hex.hpp"

#include <charconv>

namespace tq {

std::uint32_t parse_count(const std::string& text) {
    std::string_view digits(text);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') fail("not a count");
    std::uint32_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error != std::errc{} || end != digits.data() + digits.size()) fail("not a count");
    return count;
}

std::string get_random(const std::string& data, Context& context) {
    return random_hex(*context.services.random, parse_count(data));
}

std::string get_sha256(const std::string& data) { return sha256_hex(data); }

std::string get_sha512(const std::string& data) { return sha512_hex(data); }

}  // namespace tq

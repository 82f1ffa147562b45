#include "login/argon2id.hpp"

#include "core/failure.hpp"

#include <argon2.h>

#include <limits>

namespace tq {
namespace {

std::uint32_t length_of(std::span<const unsigned char> bytes) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) fail("argon2id input too long");
    return static_cast<std::uint32_t>(bytes.size());
}

// The library takes non-const pointers but only writes to the inputs when
// asked to clear them, which these flags do not ask.
std::uint8_t* input_pointer(std::span<const unsigned char> bytes) { return const_cast<std::uint8_t*>(bytes.data()); }

}  // namespace

void argon2id_hash(std::span<const unsigned char> password, std::span<const unsigned char> salt, Argon2idTag& tag) {
    argon2_context context{};
    context.out = tag.data();
    context.outlen = static_cast<std::uint32_t>(tag.size());
    context.pwd = input_pointer(password);
    context.pwdlen = length_of(password);
    context.salt = input_pointer(salt);
    context.saltlen = length_of(salt);
    context.t_cost = argon2id_passes;
    context.m_cost = argon2id_memory_kib;
    context.lanes = argon2id_lanes;
    context.threads = argon2id_lanes;
    context.version = ARGON2_VERSION_13;
    context.flags = ARGON2_DEFAULT_FLAGS;
    if (argon2id_ctx(&context) != ARGON2_OK) fail("argon2id refused its input");
}

}  // namespace tq

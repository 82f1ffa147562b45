#include "login/login_material.hpp"

#include "core/failure.hpp"
#include "login/char_groups.hpp"
#include "vault/digests.hpp"

#include <algorithm>

namespace tq {
namespace {

constexpr std::size_t material_characters = 10000;

}  // namespace

BigInteger piece_number(std::string_view piece) { return BigInteger::from_hex(sha512_text_hex(piece)); }

LoginMaterial build_login_material(const std::vector<std::string>& entries) {
    if (entries.empty()) fail("login material: no entry");
    if (entries.size() > material_characters) fail("login material: more than 10000 entries");
    LoginMaterial material;
    material.piece_length = static_cast<std::uint32_t>(material_characters / entries.size());
    for (const std::string& entry : entries) {
        for (const std::string& piece : split_chars(entry, material.piece_length)) {
            material.full_chunk.push_back(piece_number(piece));
            material.hash_one_origin ^= material.full_chunk.back();
        }
    }
    // Sorting once gives the same list as keeping it sorted while inserting:
    // equal numbers are alike wherever they sit in their run.
    std::sort(material.full_chunk.begin(), material.full_chunk.end());
    return material;
}

}  // namespace tq

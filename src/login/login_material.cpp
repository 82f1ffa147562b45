/*
 * Turns the picked entries into login material. Each entry is cut into pieces of piece_length
 * characters, and each piece's SHA-512 is read as a number. The XOR of all these numbers is
 * hash_one_origin, and the sorted list of them is full_chunk.
 */
#include "login/login_material.hpp"

#include "core/failure.hpp"
#include "core/wiped.hpp"
#include "vault/digests.hpp"

#include <algorithm>

namespace tq {
namespace {

constexpr std::size_t material_characters = 10000;

// Every byte but a UTF-8 continuation byte begins a character.
bool begins_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

BigInteger piece_number(std::string_view piece) {
    const Wiped<std::string> digest(sha512_text_hex(piece));
    return BigInteger::from_hex(*digest);
}

LoginMaterial build_login_material(const std::vector<std::string>& entries) {
    if (entries.empty()) fail("login material: no entry");
    if (entries.size() > material_characters) fail("login material: more than 10000 entries");
    LoginMaterial material;
    // The 10000 characters are shared among the entries. For example, 3 entries give 10000 / 3 =
    // 3333, so an entry of 7000 characters yields pieces of 3333, 3333 and 334.
    material.piece_length = static_cast<std::uint32_t>(material_characters / entries.size());
    for (const std::string& entry : entries) {
        for (const std::string& piece : split_chars(entry, material.piece_length)) {
            material.full_chunk.push_back(piece_number(piece));
            // XOR does not depend on order, so sorting afterwards leaves hash_one_origin
            // unchanged.
            material.hash_one_origin ^= material.full_chunk.back();
        }
    }
    // Sorting once gives the same list as keeping it sorted while inserting:
    // equal numbers are alike wherever they sit in their run.
    std::sort(material.full_chunk.begin(), material.full_chunk.end());
    return material;
}

// Counts characters by their lead bytes and closes a group when its (n+1)-th character begins. For
// example, "aébc" with n = 2 gives "aé" and "bc", and an empty text gives no group.
std::vector<std::string> split_chars(std::string_view text, std::uint32_t n) {
    if (n == 0) fail("split_chars: group size 0");
    std::vector<std::string> groups;
    std::size_t group_start = 0;
    std::uint32_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!begins_character(text[i])) continue;
        if (characters == n) {
            groups.emplace_back(text.substr(group_start, i - group_start));
            group_start = i;
            characters = 0;
        }
        ++characters;
    }
    if (group_start < text.size()) groups.emplace_back(text.substr(group_start));
    return groups;
}

}  // namespace tq

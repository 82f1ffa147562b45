/*
 * Rewrites the items of a list in place, sealing or opening them under the secure key. seal_entry
 * turns each item whose "secure" member is "1" into an array of four strings: ciphertext, IV, tag
 * and length. open_entry turns each array item back.
 */
#include "vault/sealed_items.hpp"

#include "core/failure.hpp"
#include "vault/sealed_json.hpp"
#include "vault/vault_record.hpp"

namespace tq {
namespace {

bool is_secure(const Json& item) { return string_member(item, "secure") == "1"; }

// A short array or a part that is not a string fails rather than reading out of range.
const std::string& sealed_part(const Json& sealed, std::size_t index) {
    if (index >= sealed.size() || !sealed[index].is_string()) fail("sealed item part is not a string");
    return sealed[index].get_ref<const std::string&>();
}

}  // namespace

void seal_entry(std::string_view list, std::size_t depth, std::string& out, std::string_view secure_key,
                RandomSource& random) {
    rewrite_list(list, depth, out, [&](Json& item) {
        // Items whose "secure" member is not "1" are written back unchanged.
        if (!is_secure(item)) return;
        EncryptedText sealed = seal_json(random, secure_key, item);
        item = Json::array({std::move(sealed.ciphertext), std::move(sealed.initialisation_text), std::move(sealed.tag),
                            std::move(sealed.length)});
    });
}

void open_entry(std::string_view list, std::size_t depth, std::string& out, std::string_view secure_key) {
    rewrite_list(list, depth, out, [&](Json& item) {
        // Only arrays are sealed items, and their parts are read in the order seal_entry stored
        // them.
        if (!item.is_array()) return;
        item = open_sealed_json(secure_key, sealed_part(item, 0), sealed_part(item, 1), sealed_part(item, 2),
                                sealed_part(item, 3));
    });
}

}  // namespace tq

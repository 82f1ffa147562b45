#include "vault/login_fields.hpp"

#include "core/failure.hpp"
#include "vault/sealed_json.hpp"

#include <cstdint>
#include <limits>

namespace tq {
namespace {

constexpr std::size_t integer_field_count = 4;

Json sealed_fields(EncryptedText sealed) {
    Json fields = Json::object();
    ordered_set(fields, "ciphertext", std::move(sealed.ciphertext));
    ordered_set(fields, "iv", std::move(sealed.initialisation_text));
    ordered_set(fields, "tag", std::move(sealed.tag));
    ordered_set(fields, "len", std::move(sealed.length));
    return fields;
}

// Room for more members at once: an object's list has const keys, so each
// time it grew it would copy every member, values and all.
void make_room(Json& object, std::size_t more) { object.get_ref<Json::object_t&>().reserve(object.size() + more); }

// The compact text of the list of the eight field values (null for a
// missing one), written from the login itself rather than from a copy.
std::string field_list_text(const Json& login) {
    std::string text = "[";
    for (const char* field : password_fields) {
        if (text.size() > 1) text.push_back(',');
        append_compact(text, key_or_null(login, field));
    }
    text.push_back(']');
    return text;
}

// What reading accepts of a sealed field: for the first four an integer that
// fits 64 signed bits, for the last four a string. Sealing holds a login to
// the same rule before anything is written, so that no save stores a login
// whose reading would end every later login.
void require_restorable(std::size_t index, const Json& value) {
    if (index >= integer_field_count) {
        if (!value.is_string()) fail("login field is not a string");
        return;
    }
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= largest : value.is_number_integer();
    if (!fits) fail("login field is not a 64-bit integer");
}

}  // namespace

void seal_login_fields(Json& login, std::string_view secure_key, RandomSource& random) {
    if (!login.is_object()) fail("stored login is not an object");
    for (std::size_t k = 0; k < password_fields.size(); ++k)
        require_restorable(k, key_or_null(login, password_fields[k]));
    make_room(login, 1);
    ordered_set(login, "encrypted", sealed_fields(encrypt_text(random, secure_key, field_list_text(login))));
    for (const char* field : password_fields) ordered_remove(login, field);
}

void open_login_fields(Json& login, std::string_view secure_key) {
    const Json& sealed = member(login, "encrypted");
    Json values = open_sealed_json(secure_key, string_member(sealed, "ciphertext"), string_member(sealed, "iv"),
                                   string_member(sealed, "tag"), string_member(sealed, "len"));
    if (!values.is_array() || values.size() < password_fields.size()) fail("sealed login fields are incomplete");
    ordered_remove(login, "encrypted");
    make_room(login, password_fields.size());
    for (std::size_t k = 0; k < password_fields.size(); ++k) {
        Json& value = values[k];
        require_restorable(k, value);
        ordered_set(login, password_fields[k],
                    k < integer_field_count ? Json(value.get<std::int64_t>()) : std::move(value));
    }
}

}  // namespace tq

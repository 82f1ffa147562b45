#include "vault/login_fields.hpp"

#include <cstdint>
#include <limits>

#include "core/failure.hpp"
#include "vault/sealed_json.hpp"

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

Json restored_integer(const Json& value) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= largest : value.is_number_integer();
    if (!fits) fail("sealed login field is not a 64-bit integer");
    return value.get<std::int64_t>();
}

Json restored_string(const Json& value) {
    if (!value.is_string()) fail("sealed login field is not a string");
    return value;
}

}  // namespace

void seal_login_fields(Json& login, std::string_view secure_key, RandomSource& random) {
    if (!login.is_object()) return;
    Json values = Json::array();
    for (const char* field : password_fields) values.push_back(login.contains(field) ? login[field] : Json());
    ordered_set(login, "encrypted", sealed_fields(seal_json(random, secure_key, values)));
    for (const char* field : password_fields) ordered_remove(login, field);
}

void open_login_fields(Json& login, std::string_view secure_key) {
    const Json& sealed = member(login, "encrypted");
    const Json values = open_sealed_json(secure_key, string_member(sealed, "ciphertext"), string_member(sealed, "iv"),
                                         string_member(sealed, "tag"), string_member(sealed, "len"));
    if (!values.is_array() || values.size() < password_fields.size()) fail("sealed login fields are incomplete");
    ordered_remove(login, "encrypted");
    for (std::size_t k = 0; k < password_fields.size(); ++k) {
        ordered_set(login, password_fields[k],
                    k < integer_field_count ? restored_integer(values[k]) : restored_string(values[k]));
    }
}

}  // namespace tq

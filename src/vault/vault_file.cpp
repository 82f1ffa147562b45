#include "vault/vault_file.hpp"

#include <cstdint>
#include <limits>

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "core/large_text.hpp"
#include "core/wiped.hpp"
#include "core/decimal_text.hpp"
#include "vault/login_fields.hpp"
#include "vault/sealed_items.hpp"
#include "vault/text_cipher.hpp"
#include "vault/vault_record.hpp"

namespace tq {
namespace {

// The profile text with the given fields and the new vault fields, checked
// before anything is written: a profile refused only after
// credentials.json had been replaced would leave a vault that its "iv" and
// "tag" no longer open.
std::string updated_profile(const std::string& profile_text, const Json& profile_fields, const EncryptionFields& vault) {
    Json profile = parse_json(profile_text);
    for (const auto& field : profile_fields.items()) ordered_set(profile, field.key(), field.value());
    const Json& counter = member(profile, "extensionVer");
    if (!counter.is_number_unsigned()) fail("extensionVer is not an unsigned integer");
    const auto writes = counter.get<std::uint64_t>();
    if (writes == std::numeric_limits<std::uint64_t>::max()) fail("extensionVer cannot grow");
    ordered_set(profile, "iv", vault.initialisation_text);
    ordered_set(profile, "tag", vault.tag);
    ordered_set(profile, "len", parse_unsigned_decimal<std::uint64_t>(vault.length));
    ordered_set(profile, "extensionVer", writes + 1);
    return compact(profile);
}

// credentials.json as every vault write lays it down, around the
// ciphertext's hex text.
constexpr std::string_view vault_file_head = R"({"data":")";
constexpr std::string_view vault_file_tail = R"("})";

// The stored record: the record with every stored login's password fields
// and every secure item sealed, as compact text, written one entry at a
// time. Its room is taken at once (a sealed item takes twice its length in
// hex, plus its three small texts; room never written costs no memory), so
// that the text, which holds plaintext, is never copied into a larger
// buffer and left behind unwiped.
std::string stored_record(std::string_view record, std::string_view secure_key, RandomSource& random) {
    constexpr std::size_t growth = 3;
    constexpr std::size_t slack = 4096;
    Wiped<std::string> stored;
    reserve_large_text(*stored, growth * record.size() + slack);
    rewrite_record(
        record, *stored, [&](Json& login) { seal_login_fields(login, secure_key, random); },
        [&](std::string_view list, std::size_t depth, std::string& out) {
            seal_entry(list, depth, out, secure_key, random);
        });
    return stored.release();
}

// The "data" text of credentials.json. A file laid down as write_vault
// writes it is taken apart in place, without the JSON reader: with no quote
// and no backslash between the two ends, the value is exactly the text
// there, and whatever is not hex in it fails the hex reading just as it
// would after the JSON reader. Any other file is read as JSON into parsed,
// which then holds the text.
std::string_view stored_ciphertext(std::string_view file_text, Json& parsed) {
    if (file_text.size() >= vault_file_head.size() + vault_file_tail.size() && file_text.starts_with(vault_file_head) &&
        file_text.ends_with(vault_file_tail)) {
        const std::string_view inner = file_text.substr(
            vault_file_head.size(), file_text.size() - vault_file_head.size() - vault_file_tail.size());
        if (inner.find('"') == std::string_view::npos && inner.find('\\') == std::string_view::npos) return inner;
    }
    parsed = parse_json(file_text);
    return string_member(parsed, "data");
}

}  // namespace

void write_vault(std::string_view vault_key, std::string_view secure_key, std::string_view record_text,
                 Context& context, const Json& profile_fields) {
    RandomSource& random = *context.services.random;
    // credentials.json's text is laid down around the ciphertext's hex as
    // it is made; the stored record is wiped and dropped before the files
    // are written.
    std::string credentials;
    EncryptionFields vault;
    {
        const Wiped<std::string> stored(stored_record(record_text, secure_key, random));
        reserve_large_text(credentials, vault_file_head.size() + 2 * stored->size() + vault_file_tail.size());
        credentials.append(vault_file_head);
        vault = encrypt_text_appending(credentials, random, vault_key, *stored);
        credentials.append(vault_file_tail);
    }
    const auto settings = context.working_directory.resolve(settings_folder_from_root);
    const std::string profile = updated_profile(read_file_finishing_replacement(settings / profile_file_name), profile_fields, vault);
    const FileReplacement pair[] = {{credentials_file_name, credentials}, {profile_file_name, profile}};
    replace_files_together(settings, pair);
}

VaultReading read_vault(std::string_view vault_key, std::string_view secure_key, Context& context) {
    const Json profile = parse_json(read_file_finishing_replacement(context.working_directory.resolve(profile_settings_from_root)));
    DecryptedText vault;
    {
        const std::string credentials = read_file_finishing_replacement(context.working_directory.resolve(credentials_from_root));
        Json parsed_credentials;
        const std::string_view ciphertext = stored_ciphertext(credentials, parsed_credentials);
        const std::string& initialisation_text = string_member(profile, "iv");
        const std::string& tag = string_member(profile, "tag");
        const Json& length = member(profile, "len");
        if (!length.is_number_unsigned()) fail("len is not an unsigned integer");
        vault = decrypt_text(vault_key, ciphertext, initialisation_text, tag, length.get<std::uint64_t>());
    }
    if (!vault.tag_matched) return {false, "incorrect"};
    // The opened record is written one entry at a time into room for the
    // stored one, which is never smaller: each sealed part in hex is twice
    // the text it opens to.
    const Wiped<std::string> stored(std::move(vault.text));
    std::string opened;
    reserve_large_text(opened, stored->size());
    rewrite_record(
        *stored, opened, [&](Json& login) { open_login_fields(login, secure_key); },
        [&](std::string_view list, std::size_t depth, std::string& out) { open_entry(list, depth, out, secure_key); });
    return {true, std::move(opened)};
}

}  // namespace tq

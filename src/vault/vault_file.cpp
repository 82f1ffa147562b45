#include "vault/vault_file.hpp"

#include "core/account_paths.hpp"
#include "core/decimal_text.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "core/large_text.hpp"
#include "core/wiped.hpp"
#include "vault/login_fields.hpp"
#include "vault/sealed_items.hpp"
#include "vault/text_cipher.hpp"
#include "vault/vault_record.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

namespace tq {
namespace {

// The profile with the given fields, checked before anything is written:
// a profile refused only after credentials.json had been replaced would
// leave a vault that its "iv" and "tag" no longer open.
Json checked_profile(const std::string& profile_text, const Json& profile_fields) {
    Json profile = read_json_text(profile_text);
    for (const auto& field : profile_fields.items()) ordered_set(profile, field.key(), field.value());
    const Json& counter = member(profile, "extensionVer");
    if (!counter.is_number_unsigned()) fail("extensionVer is not an unsigned integer");
    if (counter.get<std::uint64_t>() == std::numeric_limits<std::uint64_t>::max()) fail("extensionVer cannot grow");
    return profile;
}

// The checked profile's text with the new vault fields, which cannot fail.
std::string profile_with_vault(Json profile, const EncryptionFields& vault) {
    const auto writes = member(profile, "extensionVer").get<std::uint64_t>();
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

// What profile.json keeps of the vault's encryption.
struct VaultFields {
    const std::string& initialisation_text;
    const std::string& tag;
    std::uint64_t length;
};

VaultFields vault_fields(const Json& profile) {
    const Json& length = member(profile, "len");
    if (!length.is_number_unsigned()) fail("len is not an unsigned integer");
    return {string_member(profile, "iv"), string_member(profile, "tag"), length.get<std::uint64_t>()};
}

// The stored record from credentials.json as write_vault lays it down,
// decrypted as it is read, a megabyte of hex at a time, so that the file's
// text is never held whole. Nothing when the file is laid down otherwise,
// or the text between its two ends is not hex: the file may still be JSON
// of another layout (escapes, blanks, further keys), for the JSON reader
// to decide; a file that is neither fails there.
std::optional<DecryptedText> decrypt_laid_down_vault(const std::filesystem::path& path, std::string_view vault_key,
                                                     const VaultFields& fields) {
    constexpr std::size_t hex_block = std::size_t{1} << 20;
    FileReader file(path);
    const std::size_t ends = vault_file_head.size() + vault_file_tail.size();
    if (file.length() < ends) return std::nullopt;
    std::uint64_t hex_left = file.length() - ends;
    const auto next_hex = [&] {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(hex_left, hex_block));
        hex_left -= count;
        return file.read(count);
    };
    try {
        if (file.read(vault_file_head.size()) != vault_file_head) return std::nullopt;
        DecryptedText vault = decrypt_text_in_pieces(vault_key, hex_left, next_hex, fields.initialisation_text,
                                                     fields.tag, fields.length);
        if (file.read(vault_file_tail.size()) == vault_file_tail) return vault;
        wipe(vault.text);
    } catch (const CommandFailure&) {
    }
    return std::nullopt;
}

DecryptedText decrypt_vault_file(const std::filesystem::path& path, std::string_view vault_key,
                                 const VaultFields& fields) {
    if (std::optional<DecryptedText> vault = decrypt_laid_down_vault(path, vault_key, fields)) return std::move(*vault);
    const Json credentials = read_json_text(read_record(path));
    return decrypt_text(vault_key, string_member(credentials, "data"), fields.initialisation_text, fields.tag,
                        fields.length);
}

}  // namespace

void write_vault(std::string_view vault_key, std::string_view secure_key, std::string_view record_text,
                 Context& context, const Json& profile_fields) {
    RandomSource& random = *context.services.random;
    const Wiped<std::string> stored(stored_record(record_text, secure_key, random));
    const auto settings = context.working_directory.resolve(settings_folder_from_root);
    const Json profile = checked_profile(read_record(settings / profile_file_name), profile_fields);
    // credentials.json goes to its temporary file around the ciphertext's
    // hex, a piece at a time as it is encrypted; the profile, written
    // next, takes the fields that encryption gave.
    EncryptionFields vault;
    const FileReplacement pair[] = {
        {credentials_file_name,
         [&](const WritePiece& write) {
             write(vault_file_head);
             vault = encrypt_text_in_pieces(random, vault_key, *stored, write);
             write(vault_file_tail);
         }},
        {profile_file_name, [&](const WritePiece& write) { write(profile_with_vault(profile, vault)); }}};
    replace_files_together(settings, pair);
}

VaultReading read_vault(std::string_view vault_key, std::string_view secure_key, Context& context) {
    const Json profile = read_json_text(read_record(context.working_directory.resolve(profile_settings_from_root)));
    DecryptedText vault =
        decrypt_vault_file(context.working_directory.resolve(credentials_from_root), vault_key, vault_fields(profile));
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

/*
 * Tests write_vault and read_vault on an account that the fixture creates and enters before each
 * test. A write seals the whole record with the vault key into credentials.json, and puts the iv,
 * tag and len of that seal in the profile. Inside the record, each login's eight password fields
 * and each list item whose secure is the text "1" are sealed again with the secure key. Tests peel
 * the outer seal with stored_record, lay down records without the write's checks with
 * write_stored_record, and copy both files back so later cases start from a good vault. Refusals
 * throw CommandFailure and leave both files unchanged; a wrong vault key or a changed seal instead
 * gives "incorrect".
 */
#include "vault/vault_file.hpp"

#include "core/decimal_text.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "support/account_fixture.hpp"
#include "support/file_writing.hpp"
#include "vault/text_cipher.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace tq {
namespace {

using testing::template_vault;

// Both keys are plain text; the vault key opens the whole stored record (see stored_record) and
// the secure key the parts sealed inside it (see the login fields decrypted in
// StoresTheFileAndProfileFieldsAsLaidDown).
constexpr const char* vault_key = "vault-key-material";
constexpr const char* secure_key = "secure-key-material";

// The eight password fields, in their table order, as a JSON fragment.
#define EIGHT_FIELDS                                                                                     \
    R"("passLength":16,"passLengthOld":12,"complexity":3,"complexityOld":2,"pass":"p1","passOld":"p0",)" \
    R"("salt":"s1","saltOld":"s0")"

// A stored record with every sealed part written as "sealed", so that
// tables can show where sealing happened.
Json shape(const Json& value) {
    if (value.is_array()) {
        // An array of exactly four strings is how a sealed list item is stored, so it prints as
        // "sealed"; an unsealed array of four strings would print the same way.
        const bool sealed_entry = value.size() == 4 && std::all_of(value.begin(), value.end(),
                                                                   [](const Json& part) { return part.is_string(); });
        if (sealed_entry) return "sealed";
        Json shaped = Json::array();
        for (const Json& element : value) shaped.push_back(shape(element));
        return shaped;
    }
    if (value.is_object()) {
        Json shaped = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A login's "encrypted" member is replaced whatever its value, so the ciphertext, iv,
            // tag and len object never shows in the compared shape.
            shaped[it.key()] = it.key() == "encrypted" ? Json("sealed") : shape(it.value());
        }
        return shaped;
    }
    return value;
}

// An entered account whose vault was never written.
class VaultFileTest : public ::testing::Test, protected testing::AccountFixture {
protected:
    // Every write_vault below needs an entered account whose profile already exists, so adding the
    // account comes before entering it.
    VaultFileTest() {
        add_account(testing::account_id, compact(testing::sample_profile(testing::account_id)));
        enter_account();
    }

    // The stored record, decrypted with the vault fields of the profile.
    [[nodiscard]] std::string stored_record() const {
        // The outer seal's iv, tag and len live in the profile, while its ciphertext is the "data"
        // member of credentials.json; both files must match for the decryption to check out.
        const Json fields = profile();
        const DecryptedText vault = decrypt_text(vault_key, string_member(read_json_text(credentials_text()), "data"),
                                                 string_member(fields, "iv"), string_member(fields, "tag"),
                                                 member(fields, "len").get<std::uint64_t>());
        // EXPECT rather than ASSERT: a mismatched tag is reported and the text is still returned
        // to the caller.
        EXPECT_TRUE(vault.tag_matched);
        return vault.text;
    }

    // Lays a stored record down as a vault write would, but without its
    // checks: a vault that holds what no write stores any more.
    void write_stored_record(const std::string& stored) {
        // The fixture's random source is used, as a write does, so the stored bytes depend on how
        // many values were drawn before.
        const EncryptedText vault = encrypt_text(*context().services.random, vault_key, stored);
        Json fields = profile();
        fields["iv"] = vault.initialisation_text;
        fields["tag"] = vault.tag;
        // encrypt_text gives the length as decimal text, but the profile keeps it as a JSON
        // number, as the write leaves it.
        fields["len"] = parse_unsigned_decimal<std::uint64_t>(vault.length);
        write_profile(compact(fields));
        // Both files are rewritten so that the profile's iv, tag and len always describe the
        // ciphertext in credentials.json.
        write_whole_file(credentials_path(), compact(Json{{"data", vault.ciphertext}}));
    }
};

// One round trip: the record handed to the write, the compact shape() of what is stored, and the
// text a read should answer.
struct RoundTripCase {
    const char* name;
    const char* record;
    const char* stored_shape;
    const char* read_back;
};

TEST_F(VaultFileTest, SealsWhereTheRecordSaysAndReadsItBack) {
    const RoundTripCase cases[] = {
        {"empty template", template_vault, template_vault, template_vault},
        {"login key order", R"({"passwords":[{"title":"t",)" EIGHT_FIELDS R"(,"uid":"u"}]})",
         R"({"passwords":[{"title":"t","encrypted":"sealed","uid":"u"}]})",
         R"({"passwords":[{"title":"t","uid":"u",)" EIGHT_FIELDS R"(}]})"},
        {"encrypted already present keeps its place",
         R"({"passwords":[{"encrypted":0,"title":"t",)" EIGHT_FIELDS R"(}]})",
         R"({"passwords":[{"encrypted":"sealed","title":"t"}]})",
         R"({"passwords":[{"title":"t",)" EIGHT_FIELDS R"(}]})"},
        {"secure and plain notes side by side",
         R"({"notes":[{"secure":"1","title":"n1","body":"b"},{"secure":"0","title":"n2"},{"title":"n3","secure":""}]})",
         R"({"notes":["sealed",{"secure":"0","title":"n2"},{"title":"n3","secure":""}]})",
         R"({"notes":[{"secure":"1","title":"n1","body":"b"},{"secure":"0","title":"n2"},{"title":"n3","secure":)"
         R"(""}]})"},
        {"only the text 1 is secure", R"({"payment":[{"secure":"01"},{"secure":"1 "},{"secure":"true"}]})",
         R"({"payment":[{"secure":"01"},{"secure":"1 "},{"secure":"true"}]})",
         R"({"payment":[{"secure":"01"},{"secure":"1 "},{"secure":"true"}]})"},
        {"further top-level list and a plain string",
         R"({"extras":[{"secure":"1","v":[1,2]}],"version":"7","count":5,"flags":{"secure":1}})",
         R"({"extras":["sealed"],"version":"7","count":5,"flags":{"secure":1}})",
         R"({"extras":[{"secure":"1","v":[1,2]}],"version":"7","count":5,"flags":{"secure":1}})"},
        {"identification members of any name",
         R"({"identification":{"passports":[{"secure":"0","n":"a"}],"anything":[{"secure":"1","n":"b"}],"x":"y"}})",
         R"({"identification":{"passports":[{"secure":"0","n":"a"}],"anything":["sealed"],"x":"y"}})",
         R"({"identification":{"passports":[{"secure":"0","n":"a"}],"anything":[{"secure":"1","n":"b"}],"x":"y"}})"},
        {"unicode kept", R"({"notes":[{"secure":"1","t":"h\u00e9 \ud83d\udd11"}]})", R"({"notes":["sealed"]})",
         "{\"notes\":[{\"secure\":\"1\",\"t\":\"h\xc3\xa9 \xf0\x9f\x94\x91\"}]}"},
    };
    // All cases share one account, each write replacing the vault the previous case left.
    for (const RoundTripCase& c : cases) {
        write_vault(vault_key, secure_key, c.record, context());
        EXPECT_EQ(compact(shape(read_json_text(stored_record()))), c.stored_shape) << c.name;
        const VaultReading reading = read_vault(vault_key, secure_key, context());
        EXPECT_TRUE(reading.opened) << c.name;
        EXPECT_EQ(reading.text, c.read_back) << c.name;
    }
}

TEST_F(VaultFileTest, StoresTheFileAndProfileFieldsAsLaidDown) {
    write_vault(vault_key, secure_key, R"({"passwords":[{"title":"t",)" EIGHT_FIELDS R"(}],"notes":[]})", context());
    const Json file = read_json_text(credentials_text());
    ASSERT_EQ(file.size(), 1u);
    // credentials.json holds only "data", and that is lowercase hex throughout.
    EXPECT_EQ(string_member(file, "data").find_first_not_of("0123456789abcdef"), std::string::npos);

    const std::string stored = stored_record();
    const Json fields = profile();
    // The profile's len equals the byte length of the decrypted record.
    EXPECT_EQ(member(fields, "len"), stored.size());
    // Hex lengths 128 and 32 are a 64-byte iv and a 16-byte tag.
    EXPECT_EQ(string_member(fields, "iv").size(), 128u);
    EXPECT_EQ(string_member(fields, "tag").size(), 32u);

    // Unlike the profile, a login's sealed object keeps len as decimal text, hence
    // parse_unsigned_decimal below.
    const Json sealed = read_json_text(stored)["passwords"][0]["encrypted"];
    std::vector<std::string> keys;
    for (auto it = sealed.begin(); it != sealed.end(); ++it) keys.push_back(it.key());
    // The order ciphertext, iv, tag, len is part of what is stored, so it is checked key by key.
    EXPECT_EQ(keys, (std::vector<std::string>{"ciphertext", "iv", "tag", "len"}));
    const DecryptedText fields_list =
        decrypt_text(secure_key, string_member(sealed, "ciphertext"), string_member(sealed, "iv"),
                     string_member(sealed, "tag"), parse_unsigned_decimal<std::uint64_t>(string_member(sealed, "len")));
    // The secure key opens a compact JSON array of the eight values in table order, numbers kept
    // as numbers.
    EXPECT_EQ(fields_list.text, R"([16,12,3,2,"p1","p0","s1","s0"])");
}

// Fields given with the vault are set in the profile in their places, new
// ones appended, in the same write as the vault fields.
TEST_F(VaultFileTest, SetsTheGivenProfileFieldsWithTheVaultFields) {
    // The profile starts with mask_one and extensionVer 3 among other fields, so both kept places
    // and a raised version can be seen.
    write_profile(R"({"id":"acc","sa":"salt","iv":"0","tag":"0","len":0,"mask_one":"m1","extensionVer":3,"grid":4})");
    const Json fields = {{"mask_one", "7"}, {"mask_two", "9"}};
    write_vault(vault_key, secure_key, testing::template_vault, context(), fields);
    const Json written = profile();
    std::vector<std::string> keys;
    for (const auto& item : written.items()) keys.push_back(item.key());
    // Existing keys keep their order, including iv, tag and len, which the write replaces in
    // place; mask_two, new, comes last.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "sa", "iv", "tag", "len", "mask_one", "extensionVer", "grid",
                                              "mask_two"}));
    EXPECT_EQ(written["mask_one"], "7");
    EXPECT_EQ(written["mask_two"], "9");
    // The write raised extensionVer by one, from 3 to 4.
    EXPECT_EQ(written["extensionVer"], 4);
    EXPECT_TRUE(read_vault(vault_key, secure_key, context()).opened);
}

// One login that reading cannot restore, tried both as a write and as an already stored vault.
struct LoginReadCase {
    const char* name;
    const char* login;
    // The sealed list a write without checks would store; null where the
    // stored login stands as it is.
    const char* sealed_list;
};

// Logins whose fields reading cannot restore. Writing one is refused before
// anything is written, by the very rule that ends reading at it in a vault
// that holds one already.
TEST_F(VaultFileTest, LoginsThatCannotBeRestoredAreNeitherStoredNorRead) {
    // Each case breaks one rule the write and the read share: all eight fields are present; the
    // four lengths and complexities are integers within signed 64 bits (so "16", 16.0 and 2^63,
    // 9223372036854775808, fail); pass is a string; the login is an object.
    const LoginReadCase cases[] = {
        {"without saltOld",
         R"({"title":"t","passLength":16,"passLengthOld":12,"complexity":3,"complexityOld":2,"pass":"p1","passOld":)"
         R"("p0","salt":"s1"})",
         R"([16,12,3,2,"p1","p0","s1",null])"},
        {"passLength as text",
         R"({"passLength":"16","passLengthOld":12,"complexity":3,"complexityOld":2,"pass":"p1","passOld":"p0","salt":)"
         R"("s1","saltOld":"s0"})",
         R"(["16",12,3,2,"p1","p0","s1","s0"])"},
        {"complexity as text",
         R"({"passLength":16,"passLengthOld":12,"complexity":"3","complexityOld":2,"pass":"p1","passOld":"p0","salt":)"
         R"("s1","saltOld":"s0"})",
         R"([16,12,"3",2,"p1","p0","s1","s0"])"},
        {"passLength with a fraction",
         R"({"passLength":16.0,"passLengthOld":12,"complexity":3,"complexityOld":2,"pass":"p1","passOld":"p0","salt":)"
         R"("s1","saltOld":"s0"})",
         R"([16.0,12,3,2,"p1","p0","s1","s0"])"},
        {"complexity above 64 signed bits",
         R"({"passLength":16,"passLengthOld":12,"complexity":9223372036854775808,"complexityOld":2,"pass":"p1",)"
         R"("passOld":"p0","salt":"s1","saltOld":"s0"})",
         R"([16,12,9223372036854775808,2,"p1","p0","s1","s0"])"},
        {"pass as a number",
         R"({"passLength":16,"passLengthOld":12,"complexity":3,"complexityOld":2,"pass":5,"passOld":"p0","salt":"s1",)"
         R"("saltOld":"s0"})",
         R"([16,12,3,2,5,"p0","s1","s0"])"},
        {"login not an object", R"("login")", nullptr},
    };
    // A good vault is written first, so each refused write can be compared against its files.
    write_vault(vault_key, secure_key, R"({"passwords":[{"title":"t",)" EIGHT_FIELDS R"(}]})", context());
    const std::string profile_before = profile_text();
    const std::string credentials_before = credentials_text();
    RandomSource& random = *context().services.random;
    for (const LoginReadCase& c : cases) {
        // The broken login is wrapped as the only entry of passwords.
        const std::string record = std::string(R"({"passwords":[)") + c.login + "]}";
        EXPECT_THROW(write_vault(vault_key, secure_key, record, context()), CommandFailure) << c.name;
        EXPECT_EQ(profile_text(), profile_before) << c.name;
        EXPECT_EQ(credentials_text(), credentials_before) << c.name;

        Json stored_login = read_json_text(c.login);
        if (c.sealed_list) {
            // The broken field list is sealed with the secure key as a write would seal it, len as
            // text in the login's own form.
            const EncryptedText fields = encrypt_text(random, secure_key, c.sealed_list);
            stored_login = {{"encrypted",
                             {{"ciphertext", fields.ciphertext},
                              {"iv", fields.initialisation_text},
                              {"tag", fields.tag},
                              {"len", fields.length}}}};
        }
        // Stored past the write's checks, to see the read refuse it too.
        write_stored_record(compact(Json{{"passwords", Json::array({stored_login})}}));
        // A bad stored login throws instead of returning opened false.
        EXPECT_THROW((void)read_vault(vault_key, secure_key, context()), CommandFailure) << c.name;
        // Both files go back to the good vault so the next case starts from it.
        write_profile(profile_before);
        write_whole_file(credentials_path(), credentials_before);
    }
}

TEST_F(VaultFileTest, Signed64BitIntegersAreRestored) {
    // The extremes -2^63 and 2^63-1 round trip exactly, while 2^63 is refused above.
    write_vault(
        vault_key, secure_key,
        R"({"passwords":[{"passLength":-9223372036854775808,"passLengthOld":9223372036854775807,"complexity":0,)"
        R"("complexityOld":-1,"pass":"","passOld":"","salt":"","saltOld":""}]})",
        context());
    EXPECT_EQ(read_vault(vault_key, secure_key, context()).text,
              R"({"passwords":[{"passLength":-9223372036854775808,"passLengthOld":9223372036854775807,"complexity":0,)"
              R"("complexityOld":-1,"pass":"","passOld":"","salt":"","saltOld":""}]})");
}

struct KeyCase {
    const char* name;
    const char* record;
    bool opens;
};

// The vault key still opens the outer seal, so a wrong secure key matters only when some part was
// sealed with it, and then the read throws instead of answering "incorrect".
TEST_F(VaultFileTest, WrongSecureKeyEndsReadingOnlyWhereSomethingIsSealed) {
    const KeyCase cases[] = {
        {"a stored login", R"({"passwords":[{"title":"t",)" EIGHT_FIELDS R"(}]})", false},
        {"a secure note", R"({"notes":[{"secure":"1"}]})", false},
        {"a secure identification item", R"({"identification":{"passCard":[{"secure":"1"}]}})", false},
        {"nothing sealed", R"({"passwords":[],"notes":[{"secure":"0"}]})", true},
        {"the template", template_vault, true},
    };
    for (const KeyCase& c : cases) {
        write_vault(vault_key, secure_key, c.record, context());
        if (c.opens) {
            // With nothing sealed, the text read back equals the record as written, byte for byte.
            EXPECT_EQ(read_vault(vault_key, "other secure key", context()).text, c.record) << c.name;
        } else {
            EXPECT_THROW((void)read_vault(vault_key, "other secure key", context()), CommandFailure) << c.name;
        }
    }
}

// A wrong vault key, or a changed iv, tag or data, gives opened false with the text "incorrect"
// rather than a throw, unlike the damage cases further down.
TEST_F(VaultFileTest, WrongOrChangedVaultGivesIncorrect) {
    write_vault(vault_key, secure_key, R"({"notes":[{"secure":"1"}]})", context());
    const std::string profile_before = profile_text();
    const std::string credentials_before = credentials_text();
    const VaultReading wrong_key = read_vault("other vault key", secure_key, context());
    EXPECT_FALSE(wrong_key.opened);
    EXPECT_EQ(wrong_key.text, "incorrect");

    // Swapping the first hex digit between '0' and '1' (any other digit becomes '0') keeps the
    // text valid hex of the same length, so only the authentication can fail, not the parsing.
    auto flip_first = [](std::string text) {
        text[0] = text[0] == '0' ? '1' : '0';
        return text;
    };
    Json changed_iv = profile();
    changed_iv["iv"] = flip_first(string_member(changed_iv, "iv"));
    write_profile(compact(changed_iv));
    EXPECT_EQ(read_vault(vault_key, secure_key, context()).text, "incorrect");

    // Starting again from the saved profile undoes the iv change, so only the tag differs.
    Json changed_tag = read_json_text(profile_before);
    changed_tag["tag"] = flip_first(string_member(changed_tag, "tag"));
    write_profile(compact(changed_tag));
    EXPECT_EQ(read_vault(vault_key, secure_key, context()).text, "incorrect");

    // The profile is restored before the data is changed, so only the ciphertext differs.
    write_profile(profile_before);
    write_whole_file(credentials_path(),
                     R"({"data":")" + flip_first(string_member(read_json_text(credentials_before), "data")) + "\"}");
    EXPECT_EQ(read_vault(vault_key, secure_key, context()).text, "incorrect");
}

// A write lays credentials.json down as {"data":"HEX"}, which a read takes
// in pieces; the same JSON in any other layout is read whole and opens
// alike.
TEST_F(VaultFileTest, CredentialsLaidDownOtherwiseOpenAlike) {
    const std::string record = R"({"notes":[{"secure":"1","t":"x"},{"secure":"0"}]})";
    write_vault(vault_key, secure_key, record, context());
    const std::string hex = string_member(read_json_text(credentials_text()), "data");
    char escaped_first[8];
    std::snprintf(escaped_first, sizeof escaped_first, "\\u%04x", static_cast<unsigned>(hex.front()));
    // Surrounding spaces, an escaped digit, and an extra member after or before "data" all depart
    // from the exact {"data":"HEX"} form, so each takes the whole-file path.
    const std::string layouts[] = {
        R"( {"data":")" + hex + R"("} )",
        std::string(R"({"data":")") + escaped_first + hex.substr(1) + R"("})",
        R"({"data":")" + hex + R"(","more":"x"})",
        R"({"more":"x","data":")" + hex + R"("})",
    };
    for (const std::string& layout : layouts) {
        write_whole_file(credentials_path(), layout);
        EXPECT_EQ(read_vault(vault_key, secure_key, context()).text, record) << layout;
    }
}

struct DamageCase {
    const char* name;
    // Changes parsed copies of the good profile and credentials; both copies are then written
    // back.
    std::function<void(Json& profile, Json& credentials)> damage;
};

TEST_F(VaultFileTest, DamagedVaultEndsReading) {
    write_vault(vault_key, secure_key, template_vault, context());
    const std::string profile_before = profile_text();
    const std::string credentials_before = credentials_text();
    // Each case breaks the stored form rather than the seal, and the read throws: credentials
    // without data or with data that is not a string, not hex, or of odd length; len one off, as
    // text, or fractional; iv missing; tag a number.
    const DamageCase cases[] = {
        {"plain template", [](Json&, Json& c) { c = read_json_text(template_vault); }},
        {"data not a string", [](Json&, Json& c) { c["data"] = 5; }},
        {"data not hex", [](Json&, Json& c) { c["data"] = "zz" + c["data"].get<std::string>().substr(2); }},
        {"data of odd length", [](Json&, Json& c) { c["data"] = c["data"].get<std::string>().substr(1); }},
        {"len one more", [](Json& p, Json&) { p["len"] = p["len"].get<std::uint64_t>() + 1; }},
        {"len one less", [](Json& p, Json&) { p["len"] = p["len"].get<std::uint64_t>() - 1; }},
        {"len as text", [](Json& p, Json&) { p["len"] = std::to_string(p["len"].get<std::uint64_t>()); }},
        {"len with a fraction", [](Json& p, Json&) { p["len"] = p["len"].get<double>(); }},
        {"iv missing", [](Json& p, Json&) { ordered_remove(p, "iv"); }},
        {"tag a number", [](Json& p, Json&) { p["tag"] = 0; }},
    };
    // Each case starts from the good files, so only its own damage is present.
    for (const DamageCase& c : cases) {
        Json profile_json = read_json_text(profile_before);
        Json credentials_json = read_json_text(credentials_before);
        c.damage(profile_json, credentials_json);
        write_profile(compact(profile_json));
        write_whole_file(credentials_path(), compact(credentials_json));
        EXPECT_THROW((void)read_vault(vault_key, secure_key, context()), CommandFailure) << c.name;
    }
}

struct RefusedCase {
    const char* name;
    const char* record;
    const char* profile;
};

// Every refusal comes before the first write: both files keep their
// content, including the refusals of profile.json.
TEST_F(VaultFileTest, RefusedWritesLeaveBothFilesUntouched) {
    write_vault(vault_key, secure_key, R"({"notes":[{"secure":"1"}]})", context());
    const std::string good_profile = profile_text();
    const std::string credentials_before = credentials_text();
    const char* good_record = R"({"notes":[{"secure":"0"}]})";
    // Record refusals: secure must be a string (1, true and a missing secure fail), items must be
    // objects and not already sealed, identification members follow the same rules, identification
    // must be an object, passwords a list, and the record a JSON object. Profile refusals: it must
    // be a JSON object whose extensionVer is an unsigned integer; the largest 64-bit value fails
    // too, since raising it by one would overflow.
    const RefusedCase cases[] = {
        {"secure as the number 1", R"({"notes":[{"secure":1}]})", nullptr},
        {"secure as true", R"({"notes":[{"secure":true}]})", nullptr},
        {"secure missing", R"({"payment":[{"title":"card"}]})", nullptr},
        {"item not an object", R"({"notes":["x"]})", nullptr},
        {"item already sealed", R"({"notes":[["a","b","c","d"]]})", nullptr},
        {"bad identification item", R"({"identification":{"other":[{"secure":null}]}})", nullptr},
        {"identification a list", R"({"identification":[]})", nullptr},
        {"passwords an object", R"({"passwords":{}})", nullptr},
        {"record a list", "[]", nullptr},
        {"record not JSON", "{", nullptr},
        {"profile not JSON", good_record, "{\"extensionVer\":"},
        {"profile a list", good_record, "[]"},
        {"extensionVer missing", good_record, R"({"iv":"0","tag":"0","len":0})"},
        {"extensionVer as text", good_record, R"({"extensionVer":"3"})"},
        {"extensionVer negative", good_record, R"({"extensionVer":-1})"},
        {"extensionVer with a fraction", good_record, R"({"extensionVer":3.0})"},
        {"extensionVer at its largest", good_record, R"({"extensionVer":18446744073709551615})"},
    };
    for (const RefusedCase& c : cases) {
        // A null profile means the case tests the record, starting from the good profile.
        const std::string profile_before = c.profile ? c.profile : good_profile;
        write_profile(profile_before);
        EXPECT_THROW(write_vault(vault_key, secure_key, c.record, context()), CommandFailure) << c.name;
        EXPECT_EQ(profile_text(), profile_before) << c.name;
        EXPECT_EQ(credentials_text(), credentials_before) << c.name;
    }
}

TEST_F(VaultFileTest, MissingProfileLeavesTheVaultUntouched) {
    const std::string credentials_before = credentials_text();
    // With no profile, the write is refused and does not create the profile.
    std::filesystem::remove(profile_path());
    EXPECT_THROW(write_vault(vault_key, secure_key, template_vault, context()), CommandFailure);
    EXPECT_EQ(credentials_text(), credentials_before);
    EXPECT_TRUE(is_missing(profile_path()));
}

// Neither a successful read nor one with a wrong vault key rewrites either file.
TEST_F(VaultFileTest, ReadingChangesNoFile) {
    write_vault(vault_key, secure_key, R"({"notes":[{"secure":"1"}]})", context());
    const std::string profile_before = profile_text();
    const std::string credentials_before = credentials_text();
    (void)read_vault(vault_key, secure_key, context());
    (void)read_vault("wrong", secure_key, context());
    EXPECT_EQ(profile_text(), profile_before);
    EXPECT_EQ(credentials_text(), credentials_before);
}

TEST_F(VaultFileTest, NoTemporaryFileIsLeftBehind) {
    write_vault(vault_key, secure_key, template_vault, context());
    // A refused write follows a successful one, so neither may leave another file in the settings
    // folder.
    EXPECT_THROW(write_vault(vault_key, secure_key, R"({"notes":[{"secure":1}]})", context()), CommandFailure);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(settings())) names.push_back(entry.path().filename());
    // Directory order is not fixed, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"credentials.json", "profile.json"}));
}

}  // namespace
}  // namespace tq

/*
 * Pins the password generator to known answers: a key text from salt and generator secret, a
 * password text cut from it by complexity and length, and a masked "pass" unmasked under that
 * text. The loose functions entry_key, entry_password and mask_text take the secret as an
 * argument. The commands gen_mask and gen_pass_clipboard_text read it from the generator-secret
 * slot in a context's storage. Refusal tables change one field of a request that is otherwise
 * accepted, so each row fails for a single reason. utf16_length is the measure the tests use for
 * length wherever the generator counts units.
 */
#include "login/entry_passwords.hpp"

#include "core/failure.hpp"
#include "core/json_text.hpp"
#include "support/temp_folder.hpp"
#include "support/test_services.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

// Known answers printed by entry_password_vectors.py (hashlib and Python's
// own UTF-16 codec), kept next to this file.
namespace tq {
namespace {

using namespace std::string_literals;

const std::string salt = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
// An escaped-text generator secret: two- and three-byte characters and a
// surrogate written out as "\uD83D".
const std::string secret = "s\u00e9cret\\uD83D\u4e2d";
// entry_key of salt and secret, 128 hex characters; the complexity-1 passwords below are its
// prefixes, and length "128" gives it whole.
const std::string key =
    "0ebb2d3fe838433f0ed62195fed491396af75346f22b20915610142b2e69002a"
    "6527516c5940ded06c9e6c6cca2464a6dfb74019c962c6ba1d2c54483c2efbaf";
// entry_key of the salt with an empty secret, which is also what the clipboard command gives while
// no secret slot is set.
const std::string key_of_salt_alone =
    "0911b7865b49b71705591bfba88440c38095e9c766ebbe86c3bd51b5816496b8"
    "ffafead0765b8b8e9e13f2baa4a45f909ff13133298758bfc62c681c9bf00f42";
// The complexity-2 passwords are prefixes of this text; it is compared as a whole only at length
// 128.
const std::string digest_of_key_twice =
    "c836304eadb25123ebc3442a8c97f391e63b90ac37a0a4da183c2c3107ababfb"
    "335081581f1b8bf169b7392daeee2f93ed2bd3ebdcc6b10e656bef476f58b5e6";
// Complexity "3" of K: 64 characters U+0000 to U+00FF in 87 UTF-8 bytes;
// byte 3 falls inside "É", byte 16 inside U+0095.
const std::string whole_byte_password =
    "\0165\303\211\016\302\276\303\276r<\016\303\226!\302\225\303\276\303\224\302\2219j\303\267SF\303\262+ "
    "\302\221V\020\024+.i\000*e'QlY@\303\236\303\220l\302\236ll\303\212$d\302\246\303\237\302\267@\031\303\211b"
    "\303\206\302\272\035,TH<.\303\273\302\257"s;
// K of this salt starts with "cc": its complexity-"3" text starts with "Ì".
const std::string wide_salt = "salt-0";
// Nine UTF-16 units: seven single characters, one BMP character and an emoji that takes two units.
const std::string typed = "p\u00e4ss\U0001F600w\u4e2dd";
// The mask of typed under salt and secret, which the GenMask table checks; like typed it has nine
// units, the four-byte character standing at the emoji's place.
const std::string masked = "@\302\201@F\360\247\250\271G\344\271\210\006";

// Every field is a JSON string, as the accepted requests need; a "pass" of "0" asks for no
// unmasking.
std::string request(const std::string& request_salt, const std::string& complexity, const std::string& length,
                    const std::string& pass) {
    return compact(Json{{"salt", request_salt}, {"complexity", complexity}, {"length", length}, {"pass", pass}});
}

// gen_mask's request carries only the salt and the text to mask.
std::string mask_request(const std::string& request_salt, const std::string& pass) {
    return compact(Json{{"salt", request_salt}, {"pass", pass}});
}

// UTF-16 units of a UTF-8 text: one per character, two from four bytes up.
std::size_t utf16_length(const std::string& text) {
    std::size_t units = 0;
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if ((value & 0xC0) != 0x80) units += value >= 0xF0 ? 2 : 1;
    }
    return units;
}

// An empty secret still gives a key, derived from the salt alone.
TEST(EntryKey, IsTheDigestOfSecretThenSalt) {
    EXPECT_EQ(entry_key(salt, secret), key);
    EXPECT_EQ(entry_key(salt, ""), key_of_salt_alone);
}

// One known answer; "pass" of "0" means no masked text, and length and complexity stay strings as
// the request carries them.
struct PasswordCase {
    std::string salt;
    std::string secret;
    std::string complexity;
    std::string length;
    std::string pass;
    std::string password;
};

// Prints only the size of pass, since it can hold raw bytes and NUL characters.
std::ostream& operator<<(std::ostream& out, const PasswordCase& row) {
    return out << "salt " << row.salt << ", complexity \"" << row.complexity << "\", length \"" << row.length
               << "\", pass of " << row.pass.size() << " bytes";
}

class EntryPasswordKnownAnswers : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(EntryPasswordKnownAnswers, Match) {
    const PasswordCase& row = GetParam();
    // The secret is passed directly rather than read from a slot.
    EXPECT_EQ(entry_password(request(row.salt, row.complexity, row.length, row.pass), row.secret), row.password);
}

// Complexities other than "2" and "3", the empty one included, give the complexity-1 text. A
// length may carry one leading plus sign or leading zeros, and "0" gives an empty password.
INSTANTIATE_TEST_SUITE_P(Generated, EntryPasswordKnownAnswers,
                         ::testing::Values(PasswordCase{salt, secret, "1", "16", "0", "0ebb2d3fe838433f"},
                                           PasswordCase{salt, secret, "2", "16", "0", "c836304eadb25123"},
                                           PasswordCase{salt, secret, "9", "16", "0", "0ebb2d3fe838433f"},
                                           PasswordCase{salt, secret, "11", "16", "0", "0ebb2d3fe838433f"},
                                           PasswordCase{salt, secret, "", "16", "0", "0ebb2d3fe838433f"},
                                           PasswordCase{salt, secret, "1", "0", "0", ""},
                                           PasswordCase{salt, secret, "1", "128", "0", key},
                                           PasswordCase{salt, secret, "2", "128", "0", digest_of_key_twice},
                                           PasswordCase{salt, secret, "1", "+16", "0", "0ebb2d3fe838433f"},
                                           PasswordCase{salt, secret, "1", "0016", "0", "0ebb2d3fe838433f"},
                                           PasswordCase{salt, "", "1", "16", "0", "0911b7865b49b717"}));

// For complexity "3" the length counts UTF-8 bytes, and a cut inside a character keeps that whole
// character: length 3 ends inside "\303\211", so the answer is 4 bytes, the same as for length 4.
// Any length at or past the text's 87 bytes, up to the 32-bit maximum, gives the whole text.
INSTANTIATE_TEST_SUITE_P(ByteCharacters, EntryPasswordKnownAnswers,
                         ::testing::Values(PasswordCase{salt, secret, "3", "0", "0", ""},
                                           PasswordCase{salt, secret, "3", "16", "0",
                                                        "\0165\303\211\016\302\276\303\276r<\016\303\226!\302\225"},
                                           PasswordCase{salt, secret, "3", "3", "0", "\0165\303\211"},
                                           PasswordCase{salt, secret, "3", "4", "0", "\0165\303\211"},
                                           PasswordCase{salt, secret, "3", "87", "0", whole_byte_password},
                                           // Past the end of the text: the whole text.
                                           PasswordCase{salt, secret, "3", "88", "0", whole_byte_password},
                                           PasswordCase{salt, secret, "3", "4294967295", "0", whole_byte_password},
                                           PasswordCase{wide_salt, secret, "3", "1", "0", "\u00cc"},
                                           PasswordCase{wide_salt, secret, "3", "2", "0", "\u00cc"}));

INSTANTIATE_TEST_SUITE_P(Unmasked, EntryPasswordKnownAnswers,
                         ::testing::Values(PasswordCase{salt, secret, "1", "128", masked, typed},
                                           PasswordCase{salt, secret, "1", "16", masked, typed},
                                           PasswordCase{salt, secret, "1", "3", masked, "p\u00e4s"},
                                           PasswordCase{salt, secret, "2", "128", masked,
                                                        "#\302\271rw\360\236\250\214$\344\270\255e"},
                                           PasswordCase{salt, secret, "3", "64", masked,
                                                        "N\302\264\302\211H\361\210\213\2075\344\271\264\010"},
                                           // The masked text is the shorter: the first unit turns into U+0000.
                                           PasswordCase{salt, secret, "1", "3", "0\001", "\000d"s}));

// A request that entry_password accepts; with and without change one field of it, so each refused
// row differs from it by that field alone.
Json valid_request() { return read_json_text(request(salt, "1", "16", "0")); }

Json with(const std::string& name, Json value) {
    Json fields = valid_request();
    fields[name] = std::move(value);
    return fields;
}

Json without(const std::string& name) {
    Json fields = valid_request();
    fields.erase(name);
    return fields;
}

struct RefusedRequest {
    // Text streamed after a failed expectation to name the row.
    const char* what;
    std::string text;
};

class EntryPasswordRefuses : public ::testing::TestWithParam<RefusedRequest> {};

TEST_P(EntryPasswordRefuses, EndsTheCommand) {
    // A refusal must throw CommandFailure rather than return any text.
    EXPECT_THROW((void)entry_password(GetParam().text, secret), CommandFailure) << GetParam().what;
}

// A length must be a JSON string of ASCII digits with at most one leading plus sign and a value
// that fits in 32 bits; "-0" is refused although its value is zero. Any complexity but "3", the
// empty one included, also caps the length at 128.
INSTANTIATE_TEST_SUITE_P(
    Lengths, EntryPasswordRefuses,
    ::testing::Values(RefusedRequest{"empty", compact(with("length", ""))},
                      RefusedRequest{"minus one", compact(with("length", "-1"))},
                      RefusedRequest{"minus zero", compact(with("length", "-0"))},
                      RefusedRequest{"beyond 32 bits", compact(with("length", "4294967296"))},
                      RefusedRequest{"fraction", compact(with("length", "1.0"))},
                      RefusedRequest{"leading blank", compact(with("length", " 16"))},
                      RefusedRequest{"trailing blank", compact(with("length", "16 "))},
                      RefusedRequest{"plus alone", compact(with("length", "+"))},
                      RefusedRequest{"two plus signs", compact(with("length", "++16"))},
                      RefusedRequest{"hex", compact(with("length", "0x10"))},
                      RefusedRequest{"full-width digits", compact(with("length", "\uff11\uff16"))},
                      RefusedRequest{"the number 16", compact(with("length", 16))},
                      RefusedRequest{"129 with complexity 1", compact(with("length", "129"))},
                      RefusedRequest{"129 with complexity 2", request(salt, "2", "129", "0")},
                      RefusedRequest{"129 with complexity 11", request(salt, "11", "129", "0")},
                      RefusedRequest{"largest with an empty complexity", request(salt, "", "4294967295", "0")},
                      RefusedRequest{"beyond 32 bits with complexity 3", request(salt, "3", "4294967296", "0")}));

// All four fields are required, and each must be a string; a JSON list or a broken JSON text is
// refused too.
INSTANTIATE_TEST_SUITE_P(Fields, EntryPasswordRefuses,
                         ::testing::Values(RefusedRequest{"not JSON", "{\"salt\":"}, RefusedRequest{"a list", "[]"},
                                           RefusedRequest{"no salt", compact(without("salt"))},
                                           RefusedRequest{"no complexity", compact(without("complexity"))},
                                           RefusedRequest{"no length", compact(without("length"))},
                                           RefusedRequest{"no pass", compact(without("pass"))},
                                           RefusedRequest{"salt null", compact(with("salt", nullptr))},
                                           RefusedRequest{"complexity the number 3", compact(with("complexity", 3))},
                                           RefusedRequest{"pass the number 0", compact(with("pass", 0))},
                                           // Five units of P stop between the halves of the emoji's pair.
                                           RefusedRequest{"unmasking cuts a pair", request(salt, "1", "5", masked)}));

TEST(EntryPassword, ByteCharactersOfSixteenBytes) {
    // Over 32 salts, complexity "3" at length 16 gives 16 bytes, or 17 when the cut falls inside a
    // two-byte character. Every lead byte stays below 0xC4, so each character is at most U+00FF.
    for (int i = 0; i < 32; ++i) {
        const std::string password = entry_password(request("salt-" + std::to_string(i), "3", "16", "0"), secret);
        ASSERT_TRUE(password.size() == 16 || password.size() == 17) << i;
        const std::size_t characters = utf16_length(password);
        EXPECT_GE(characters, 8U);
        EXPECT_LE(characters, 16U);
        for (const char byte : password) {
            const auto value = static_cast<unsigned char>(byte);
            EXPECT_LT(value, 0xC4) << "a lead byte above 0xC3 starts a code point above U+00FF";
        }
    }
}

TEST(EntryPassword, UnmasksWhatWasMasked) {
    // Includes an empty text, a NUL, 64 units and a surrogate pair, so unmasking must keep the
    // unit count and the pair intact.
    for (const std::string& text : {""s, "a"s, typed, "\0x"s, std::string(64, 'Z'), "\u00e9\u4e2d\U0001F600"s}) {
        // mask_text keeps the UTF-16 length, so that length used as the request's length gives
        // back the whole text.
        const std::string stored = mask_text(text, salt, secret);
        ASSERT_EQ(utf16_length(stored), utf16_length(text));
        EXPECT_EQ(entry_password(request(salt, "1", std::to_string(utf16_length(stored)), stored), secret), text);
        // Under another secret, unmasking still gives the same number of units but, for any
        // non-empty text, not the text.
        const std::string other = entry_password(request(salt, "1", "128", stored), "another secret");
        EXPECT_EQ(utf16_length(other), utf16_length(text));
        if (!text.empty()) {
            EXPECT_NE(other, text);
        }
    }
}

TEST(EntryPassword, MaskedTextZeroIsTakenForTheMarker) {
    // "S" ^ "c", the first unit of K for the wide salt, is "0".
    ASSERT_EQ(mask_text("S", wide_salt, secret), "0");
    // A masked text of "0" is read as the no-mask marker, so the answer is the complexity-1 text
    // for the wide salt, not "S".
    EXPECT_EQ(entry_password(request(wide_salt, "1", "16", "0"), secret), "cc25d34581c47cc1");
}

// One gen_mask case: the secret goes into the slot, and the masked text is the expected output.
struct MaskCase {
    std::string salt;
    std::string secret;
    std::string text;
    std::string masked;
};

// The commands read the generator secret from the context's login state.
class EntryCommands : public ::testing::Test {
protected:
    testing::TempFolder folder;
    // Counting random source and a fixed clock at the epoch keep the context's services
    // repeatable.
    Context context{folder.path(),
                    PlatformServices{std::make_shared<testing::CountingRandomSource>(),
                                     std::make_shared<testing::FixedClock>(std::chrono::system_clock::time_point{})}};
};

class GenMaskKnownAnswers : public EntryCommands, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(GenMaskKnownAnswers, MasksUnderTheSlotSecret) {
    // gen_mask reads the secret from the generator-secret slot, not from its request.
    set_slot(generator_secret_slot, GetParam().secret, context.storage);
    EXPECT_EQ(gen_mask(mask_request(GetParam().salt, GetParam().text), context.storage, context), GetParam().masked);
}

// 199 letters cycling through A to Z, then one BMP character: 200 UTF-16 units.
std::string long_text() {
    std::string text;
    for (int i = 0; i < 199; ++i) text.push_back(static_cast<char>('A' + i % 26));
    return text + "\u00e9";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenMaskKnownAnswers,
    ::testing::Values(
        MaskCase{salt, secret, "", ""}, MaskCase{salt, secret, typed, masked}, MaskCase{wide_salt, secret, "S", "0"},
        // An empty slot: K is the digest of the salt alone.
        MaskCase{salt, "", "plain", "@U\005Z\\"},
        MaskCase{salt, secret, "\u00ff\u0100\u07ff\u0800\uffff", "\303\217\305\245\337\214\340\240\265\357\276\234"},
        // 200 units: the first 128 are masked, the rest dropped.
        MaskCase{salt, secret, long_text(),
                 "q'pq&\177w-+/-)z||3a77bggnm\077\077%vzuv\177q)/}~\177yx)bc0adlgbnhjpvq&w#qqyzy-{{}gdce7`och=\077%ru'|"
                 "#q+\177)(-\177zyd0d727achhc\042{uv&p%)x.y/xz{hb1a1346>"}));

TEST_F(EntryCommands, GenMaskKeepsExactly128Units) {
    set_slot(generator_secret_slot, secret, context.storage);
    const std::string stored = gen_mask(mask_request(salt, long_text()), context.storage, context);
    // Masking is capped at 128 units; the 72 units after them are dropped.
    EXPECT_EQ(utf16_length(stored), 128U);
    // Unmasking the stored text at length 128 gives back the first 128 letters.
    EXPECT_EQ(entry_password(request(salt, "1", "128", stored), secret), long_text().substr(0, 128));
    // 126 letters and an emoji fill the 128 units exactly.
    const std::string fitting = std::string(126, 'x') + "\U0001F600";
    // mask_text applied to gen_mask's output gives the input back, so masking twice under one salt
    // and secret undoes itself.
    EXPECT_EQ(mask_text(gen_mask(mask_request(salt, fitting), context.storage, context), salt, secret), fitting);
}

TEST_F(EntryCommands, GenMaskRefuses) {
    set_slot(generator_secret_slot, secret, context.storage);
    // Refused: broken JSON, a list, a missing salt or pass, a pass that is a number, and a null
    // salt.
    for (const std::string& data : {"not json"s, "[]"s, R"({"salt":"s"})"s, R"({"pass":"p"})"s,
                                    R"({"salt":"s","pass":7})"s, R"({"salt":null,"pass":"p"})"s,
                                    // The cut after 128 units falls between the halves of the emoji.
                                    mask_request(salt, std::string(127, 'x') + "\U0001F600")}) {
        // Each refusal must throw CommandFailure rather than hand back a shortened text.
        EXPECT_THROW((void)gen_mask(data, context.storage, context), CommandFailure) << data;
    }
}

TEST_F(EntryCommands, ClipboardTextUsesTheSlotSecret) {
    // With no secret slot set, the answer is the prefix of the salt-alone key.
    EXPECT_EQ(gen_pass_clipboard_text(request(salt, "1", "16", "0"), context.storage), "0911b7865b49b717");
    set_slot(generator_secret_slot, secret, context.storage);
    EXPECT_EQ(gen_pass_clipboard_text(request(salt, "1", "16", "0"), context.storage), "0ebb2d3fe838433f");
    EXPECT_EQ(gen_pass_clipboard_text(request(salt, "1", "128", masked), context.storage), typed);
    // The 128-unit cap holds for the clipboard command too.
    EXPECT_THROW((void)gen_pass_clipboard_text(request(salt, "1", "129", "0"), context.storage), CommandFailure);
}

}  // namespace
}  // namespace tq

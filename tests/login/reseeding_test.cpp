// Re-seeding: through the headless driver over a whole profile life, its
// refusals, the salt drawn again when a password would mask to the marker,
// and a re-seed cut short at every one of its disk steps.
#include "login/reseeding.hpp"

#include "core/failure.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"
#include "data/account_records.hpp"
#include "login/entry_passwords.hpp"
#include "login/login_keys.hpp"
#include "login/login_state.hpp"
#include "login_life.hpp"
#include "platform/random_source.hpp"
#include "vault/digests.hpp"
#include "vault/vault_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <span>
#include <sstream>
#include <stdexcept>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::answer_line;
using testing::LoginLife;
using testing::no_answer_line;
using testing::parsed_answer;
using testing::picks;
using testing::slots_of;

const std::vector<std::string> grid = testing::grid_pictures(3, 7);
const std::vector<std::string> picked = picks(grid, {2, 4, 6, 8});
const char* const suffixes[] = {"", "Old"};
const std::string typed = "Tr0ub4dor & 3 \u00fc\U0001F600";

// The PasswordRequest the vault view sends for a copy of one field set.
std::string copy_request(const Json& login, const std::string& suffix) {
    return compact(Json{{"salt", login["salt" + suffix]},
                        {"complexity", compact(login["complexity" + suffix])},
                        {"length", compact(login["passLength" + suffix])},
                        {"pass", login["pass" + suffix]}});
}

// What a copy of every field set of the record gives, in order.
std::vector<std::string> copied_passwords(const Json& record, const std::string& secret) {
    std::vector<std::string> passwords;
    for (const Json& login : record["passwords"])
        for (const char* suffix : suffixes) passwords.push_back(entry_password(copy_request(login, suffix), secret));
    return passwords;
}

std::string masked(LoginLife& life, const std::string& salt, const std::string& text) {
    return read_json_text(life.call("gen_mask", compact(Json{{"salt", salt}, {"pass", text}})))["answer"]
        .get<std::string>();
}

// A record as the vault view keeps it: a typed password whose previous set
// is a copy of its current one, generated passwords of complexities 2 and
// 3, a complexity of another number (which acts as 1), and items besides.
Json sample_record(LoginLife& life) {
    const std::string typed_mask = masked(life, "salt-typed", typed);
    return {{"passwords", Json::array({{{"title", "typed"},
                                        {"salt", "salt-typed"},
                                        {"complexity", 1},
                                        {"passLength", 40},
                                        {"pass", typed_mask},
                                        {"saltOld", "salt-typed"},
                                        {"complexityOld", 1},
                                        {"passLengthOld", 40},
                                        {"passOld", typed_mask},
                                        {"url", "https://example.org"}},
                                       {{"title", "generated"},
                                        {"salt", "salt-two"},
                                        {"complexity", 2},
                                        {"passLength", 20},
                                        {"pass", "0"},
                                        {"saltOld", "salt-three"},
                                        {"complexityOld", 3},
                                        {"passLengthOld", 16},
                                        {"passOld", "0"}},
                                       {{"title", "other complexity"},
                                        {"salt", "salt-other"},
                                        {"complexity", 9},
                                        {"passLength", 128},
                                        {"pass", "0"},
                                        {"saltOld", "salt-short"},
                                        {"complexityOld", 1},
                                        {"passLengthOld", 3},
                                        {"passOld", masked(life, "salt-short", "hello")}}})},
            {"payment", Json::array({{{"secure", "1"}, {"number", "4111"}}})},
            {"identification",
             {{"passports", Json::array({{{"secure", "0"}, {"n", "X1"}}})},
              {"driversLicence", Json::array()},
              {"passCard", Json::array()}}},
            {"notes", Json::array({{{"secure", "1"}, {"text", "kept"}}})}};
}

std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// A profile life up to a saved record, with each field set's password as a
// copy gives it.
class ReseedLife : public ::testing::Test {
protected:
    ReseedLife() {
        if (parsed_answer(life_.login("settings", picked))["mode"] != "FIRST") throw std::runtime_error("no login");
        record_ = sample_record(life_);
        if (life_.call("save_user_data", compact(record_)) != answer_line("success")) throw std::runtime_error("save");
        passwords_ = copied_passwords(record_, slots_of(life_.storage())[1]);
    }

    // The vault a login with the same pictures opens, or "incorrect".
    std::string login_again() {
        const std::string line = life_.login("settings", picked);
        if (line == answer_line("incorrect")) return "incorrect";
        const Json answer = parsed_answer(line);
        return answer["mode"] == "NORM" ? answer["data"].get<std::string>() : line;
    }

    LoginLife life_{grid, 0};
    Json record_;
    std::vector<std::string> passwords_;
};

TEST_F(ReseedLife, NewMasksAndKeysOpenTheSameRecordWithEveryPasswordKept) {
    ASSERT_EQ(passwords_[0], typed);
    ASSERT_EQ(passwords_[5], "hel");
    const std::vector<std::string> slots = slots_of(life_.storage());
    const Json profile = life_.profile();
    const auto files = life_.files();

    EXPECT_EQ(life_.call("refresh_seed", compact(record_)), answer_line("success"));
    const std::vector<std::string> reseeded_slots = slots_of(life_.storage());
    auto changed = life_.files();
    for (const char* name : {"profile.json", "credentials.json"}) {
        const std::string path = (life_.settings() / name).string();
        EXPECT_NE(changed[path], files.at(path)) << name;
        changed[path] = files.at(path);
    }
    EXPECT_EQ(changed, files);

    const Json after = life_.profile();
    ASSERT_EQ(keys_of(after), keys_of(profile));
    const std::regex decimal_text("0|[1-9][0-9]{0,155}");
    for (const auto& item : profile.items()) {
        const std::string& key = item.key();
        if (key == "mask_one" || key == "mask_two") {
            EXPECT_NE(after[key], item.value());
            EXPECT_TRUE(std::regex_match(after[key].get<std::string>(), decimal_text)) << after[key];
        } else if (key == "iv" || key == "tag" || key == "len") {
            EXPECT_NE(after[key], item.value()) << key;
        } else if (key == "extensionVer") {
            EXPECT_EQ(after[key], item.value().get<int>() + 1);
        } else {
            EXPECT_EQ(after[key], item.value()) << key;
        }
    }
    // The keys of the last login no longer open the vault; the same
    // pictures do, and derive other keys.
    EXPECT_FALSE(read_vault(slots[2], slots[0], life_.context()).opened);
    const Json reseeded = read_json_text(login_again());
    const std::vector<std::string> renewed = slots_of(life_.storage());
    for (std::size_t slot = 0; slot < 3; ++slot) EXPECT_NE(renewed[slot], slots[slot]) << slot;
    // The re-seed left in the slots what that login derives.
    EXPECT_EQ(reseeded_slots, renewed);
    EXPECT_EQ(copied_passwords(reseeded, renewed[1]), passwords_);

    ASSERT_EQ(keys_of(reseeded), keys_of(record_));
    for (const char* list : {"payment", "identification", "notes"}) EXPECT_EQ(reseeded[list], record_[list]) << list;
    ASSERT_EQ(reseeded["passwords"].size(), record_["passwords"].size());
    const std::regex salt_text("[0-9a-f]{128}");
    for (std::size_t entry = 0; entry < record_["passwords"].size(); ++entry) {
        const Json& before = record_["passwords"][entry];
        const Json& login = reseeded["passwords"][entry];
        std::vector<std::string> keys = keys_of(login);
        std::vector<std::string> keys_before = keys_of(before);
        std::ranges::sort(keys);
        std::ranges::sort(keys_before);
        ASSERT_EQ(keys, keys_before) << entry;
        for (const auto& item : before.items()) {
            const std::string& key = item.key();
            if (key.starts_with("salt")) {
                EXPECT_TRUE(std::regex_match(login[key].get<std::string>(), salt_text)) << entry << key;
            } else if (key.starts_with("complexity")) {
                EXPECT_TRUE(login[key].is_number_integer()) << entry << key;
                EXPECT_EQ(login[key], 1) << entry << key;
            } else if (!key.starts_with("pass") || key.starts_with("passLength")) {
                EXPECT_EQ(login[key], item.value()) << entry << key;
            }
        }
        EXPECT_NE(login["salt"], login["saltOld"]) << entry;
    }
}

// Masks sent just before and just after a re-seed, all three calls in
// flight at once: the first sees the secret the re-seed replaces, the last
// the one it leaves, never a secret the re-seed has yet to replace.
TEST_F(ReseedLife, AMaskSeesTheSecretBeforeOrAfterTheWholeReseedInTheOrderSent) {
    const std::string old_secret = slots_of(life_.storage())[1];
    const std::string mask_request = compact(Json{{"salt", "salt-typed"}, {"pass", typed}});
    const auto call_line = [](const char* command, const std::string& data, const char* id) {
        return compact(Json{{"cmd", command}, {"args", {{"data", data}}}, {"id", id}}) + "\n";
    };
    std::istringstream input(call_line("gen_mask", mask_request, "before") +
                             call_line("refresh_seed", compact(record_), "reseed") +
                             call_line("gen_mask", mask_request, "after"));
    std::ostringstream output;
    life_.driver().run_lines(input, output, true);
    std::map<std::string, Json> answers;
    std::istringstream lines(output.str());
    for (std::string line; std::getline(lines, line);) {
        const Json answered = read_json_text(line);
        answers[answered["id"].get<std::string>()] = answered["answer"];
    }
    const std::string new_secret = slots_of(life_.storage())[1];
    ASSERT_EQ(answers["reseed"], "success");
    ASSERT_NE(new_secret, old_secret);
    EXPECT_EQ(answers["before"], mask_text(typed, "salt-typed", old_secret));
    EXPECT_EQ(answers["after"], mask_text(typed, "salt-typed", new_secret));
}

TEST_F(ReseedLife, AnEmptyLoginListStillRenewsMasksAndVault) {
    Json empty = record_;
    empty["passwords"] = Json::array();
    const Json profile = life_.profile();
    EXPECT_EQ(life_.call("refresh_seed", compact(empty)), answer_line("success"));
    EXPECT_NE(life_.profile()["mask_one"], profile["mask_one"]);
    EXPECT_NE(life_.profile()["mask_two"], profile["mask_two"]);
    EXPECT_EQ(login_again(), compact(empty));
}

struct RefusedCase {
    const char* name;
    // Applied to the saved record's first login, or to the record.
    void (*change_record)(Json& record);
    // Applied to the login_state in Storage slot 3, as parsed JSON, or
    // replacing its text.
    void (*change_state)(Json& state);
    const char* state_text;
};

void keep(Json&) {}

// Every refusal ends without an answer and leaves every file and slot.
TEST_F(ReseedLife, RefusalsChangeNoFileAndNoSlot) {
    const RefusedCase cases[] = {
        {"typed password longer than 128", [](Json& r) { r["passwords"][0]["passLength"] = 129; }, keep, nullptr},
        {"previous typed password longer than 128", [](Json& r) { r["passwords"][0]["passLengthOld"] = 200; }, keep,
         nullptr},
        {"empty login_state", keep, keep, ""},
        {"login_state a list", keep, keep, "[]"},
        {"full_chunk holding a list", keep,
         [](Json& s) { s["full_chunk"] = read_json_text(s["full_chunk"].get<std::string>()); }, nullptr},
        {"full_chunk holding a number", keep, [](Json& s) { s["full_chunk"] = R"(["12",3])"; }, nullptr},
        {"hash_one_origin not decimal", keep, [](Json& s) { s["hash_one_origin"] = "12a"; }, nullptr},
        {"hash_one_origin a number", keep, [](Json& s) { s["hash_one_origin"] = 12; }, nullptr},
        {"iterations missing", keep, [](Json& s) { s.erase("iterations"); }, nullptr},
        {"iterations negative", keep, [](Json& s) { s["iterations"] = -1; }, nullptr},
        {"passwords missing", [](Json& r) { r.erase("passwords"); }, keep, nullptr},
        {"passwords an object", [](Json& r) { r["passwords"] = Json::object(); }, keep, nullptr},
        {"salt missing", [](Json& r) { r["passwords"][1].erase("salt"); }, keep, nullptr},
        {"saltOld a number", [](Json& r) { r["passwords"][1]["saltOld"] = 5; }, keep, nullptr},
        {"login not an object", [](Json& r) { r["passwords"][1] = "login"; }, keep, nullptr},
        {"passLength a text", [](Json& r) { r["passwords"][1]["passLength"] = "20"; }, keep, nullptr},
        {"pass missing", [](Json& r) { r["passwords"][1].erase("pass"); }, keep, nullptr},
        // Stored again as a typed password, whose length stops at 128, it
        // would give another password from then on.
        {"generated byte password longer than 128",
         [](Json& r) {
             r["passwords"][1]["complexityOld"] = 3;
             r["passwords"][1]["passLengthOld"] = 200;
         },
         keep, nullptr},
        {"identification a list", [](Json& r) { r["identification"] = Json::array(); }, keep, nullptr},
    };
    const std::vector<std::string> slots = slots_of(life_.storage());
    const auto files = life_.files();
    for (const RefusedCase& c : cases) {
        Json record = record_;
        c.change_record(record);
        Json state = read_json_text(slots[3]);
        c.change_state(state);
        std::vector<std::string> refused_slots = slots;
        refused_slots[3] = c.state_text ? c.state_text : compact(state);
        testing::fill_slots(life_.storage(), refused_slots);
        EXPECT_EQ(life_.call("refresh_seed", compact(record)), no_answer_line) << c.name;
        EXPECT_EQ(life_.files(), files) << c.name;
        EXPECT_EQ(slots_of(life_.storage()), refused_slots) << c.name;
    }
    EXPECT_EQ(life_.call("refresh_seed", "{"), no_answer_line);
    EXPECT_EQ(life_.files(), files);
}

// Draw n fills every byte with n, so that a test can work out each draw.
class DrawCountingSource final : public RandomSource {
public:
    void fill(std::span<std::byte> bytes) override {
        std::fill(bytes.begin(), bytes.end(), static_cast<std::byte>(draws_++));
    }

private:
    unsigned draws_ = 1;
};

// A one-character password whose mask under the first fresh salt would be
// "0", the marker of a generated password: the re-seed draws another salt
// and the password stays. Working the re-seed out writes nothing.
TEST_F(ReseedLife, APasswordMaskedToTheMarkerGetsAnotherSalt) {
    const std::vector<std::string> slots = slots_of(life_.storage());
    DrawCountingSource preview;
    Json profile = life_.profile();
    profile["mask_one"] = random_mask(preview);
    profile["mask_two"] = random_mask(preview);
    const LoginMaterial material = LoginStateReader(slots[3]).material();
    const std::string new_secret =
        derive_login_keys(material.hash_one_origin, profile, material.full_chunk, material.piece_length)
            .generator_secret;
    const std::string first_salt = sha512_text_hex(random_hex(preview, 512));
    const std::string second_salt = sha512_text_hex(random_hex(preview, 512));
    const std::string third_salt = sha512_text_hex(random_hex(preview, 512));
    const std::string password(1, static_cast<char>(entry_key(first_salt, new_secret)[0] ^ '0'));
    ASSERT_EQ(mask_text(password, first_salt, new_secret), "0");
    ASSERT_NE(mask_text(password, "salt", slots[1]), "0");
    const Json record = {{"passwords", Json::array({{{"salt", "salt"},
                                                     {"complexity", 1},
                                                     {"passLength", 1},
                                                     {"pass", mask_text(password, "salt", slots[1])},
                                                     {"saltOld", "salt"},
                                                     {"complexityOld", 2},
                                                     {"passLengthOld", 8},
                                                     {"passOld", "0"}}})}};

    life_.context().services.random = std::make_shared<DrawCountingSource>();
    const InjectedFileFaults no_write(1, InjectedFileFaults::Then::crash);
    const Reseed reseed = prepare_reseed(compact(record), slots[1], slots[3], life_.context());
    EXPECT_FALSE(no_write.fired());
    EXPECT_EQ(reseed.new_masks, (Json{{"mask_one", profile["mask_one"]}, {"mask_two", profile["mask_two"]}}));
    const Json login = read_json_text(reseed.record)["passwords"][0];
    EXPECT_EQ(login["salt"], second_salt);
    EXPECT_EQ(login["saltOld"], third_salt);
    EXPECT_EQ(copied_passwords(read_json_text(reseed.record), new_secret), copied_passwords(record, slots[1]));
    EXPECT_EQ(copied_passwords(record, slots[1])[0], password);
}

// The re-seed's writes cut at every step, by a failing disk (the write
// cleans up) or a crash (nothing more reaches the disk): the next login
// with the same pictures opens the record from before or the re-seeded
// one, and every password copies as before. The re-seed is worked out once
// on this thread, where the faults are planned: that part writes nothing.
TEST_F(ReseedLife, CutAtEveryStepTheSamePicturesOpenTheVaultWithThePasswordsKept) {
    const std::vector<std::string> slots = slots_of(life_.storage());
    const Reseed reseed = prepare_reseed(compact(record_), slots[1], slots[3], life_.context());
    const fs::path data_folder = life_.account() / "dat";
    testing::TempFolder copy;
    fs::copy(data_folder, copy.path() / "dat", fs::copy_options::recursive);
    const std::string profile_before = read_record(life_.settings() / "profile.json");
    const std::string credentials_before = read_record(life_.settings() / "credentials.json");

    // One login per pair of masks found: the derivation is what costs.
    std::map<Json, std::pair<std::string, std::string>> logins;
    for (const auto then : {InjectedFileFaults::Then::recover, InjectedFileFaults::Then::crash}) {
        bool reseeded_after_a_cut = false;
        std::size_t k = 1;
        for (;; ++k) {
            fs::remove_all(data_folder);
            fs::copy(copy.path() / "dat", data_folder, fs::copy_options::recursive);
            bool cut = false;
            {
                const InjectedFileFaults faults(k, then);
                try {
                    write_reseed(reseed, life_.context());
                } catch (const CommandFailure&) {
                    cut = true;
                }
            }
            const Json profile = life_.profile();
            const bool reseeded = profile["mask_one"] == reseed.new_masks["mask_one"];
            EXPECT_EQ(profile["mask_two"], (reseeded ? reseed.new_masks : read_json_text(profile_before))["mask_two"])
                << "step " << k;
            if (!reseeded) {
                EXPECT_EQ(read_record(life_.settings() / "profile.json"), profile_before) << "step " << k;
                EXPECT_EQ(read_record(life_.settings() / "credentials.json"), credentials_before) << "step " << k;
            }
            auto& [opened, secret] = logins[profile["mask_one"]];
            if (opened.empty()) {
                opened = login_again();
                secret = slots_of(life_.storage())[1];
            }
            // The vault gives the sealed fields back in its own order.
            EXPECT_EQ(nlohmann::json::parse(opened), nlohmann::json::parse(reseeded ? reseed.record : compact(record_)))
                << "step " << k;
            EXPECT_EQ(copied_passwords(read_json_text(opened), secret), passwords_) << "step " << k;
            if (!cut) {
                EXPECT_TRUE(reseeded);
                break;
            }
            reseeded_after_a_cut |= reseeded;
            ASSERT_LT(k, 100u) << "the re-seed never got through";
        }
        EXPECT_GT(k, 6u) << "fewer disk steps than a paired write takes";
        EXPECT_TRUE(reseeded_after_a_cut) << "no cut fell after the commit";
    }
    EXPECT_EQ(logins.size(), 2u);
}

}  // namespace
}  // namespace tq

// The keys of a login do not outlive it in the process's memory. The real
// headless driver, started as a child of this test, logs in and saves, then
// logs out, or logs in with the wrong pictures, or re-seeds and logs out;
// its readable memory then holds no copy of a key, a digest of a key or the
// login secret. The test derives them itself, from the pictures and the
// profile on disk. The window program forbids reading its memory; the
// driver runs the same command code and allows it to its parent.
#include "core/files.hpp"
#include "core/hex_text.hpp"
#include "login/argon2id.hpp"
#include "login/derivation_steps.hpp"
#include "login/entry_passwords.hpp"
#include "login/login_keys.hpp"
#include "login/login_material.hpp"
#include "login/login_state.hpp"
#include "login_life.hpp"
#include "support/child_program.hpp"
#include "support/process_memory.hpp"
#include "vault/digests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::answer_line;
using testing::life_account_id;
using testing::MemoryFinding;
using testing::MemoryNeedle;
using testing::picks;

const std::string driver_program = TQ_DRIVER_PROGRAM;
const std::vector<std::string> grid = testing::grid_pictures(3, 5);
const std::vector<std::string> right_picks = picks(grid, {0, 4, 8, 2});
const std::vector<std::string> wrong_picks = picks(grid, {0, 4, 8, 0});
const std::string entry_salt = "salt-of-the-mail-login";

// The real driver program, fed one page call at a time.
class DriverProcess {
public:
    explicit DriverProcess(const fs::path& folder) : child_({driver_program}, {.folder = folder}) {}

    std::string call(const std::string& command, const std::string& data = "") {
        Json line = {{"cmd", command}};
        if (!data.empty()) line["args"] = {{"data", data}};
        child_.write_input(compact(line) + "\n");
        ++calls_;
        std::vector<std::string> lines;
        const bool answered = testing::eventually(
            [&] {
                lines = output_lines();
                return lines.size() >= calls_;
            },
            std::chrono::minutes(2));
        if (!answered) throw std::runtime_error(command + " gave no line: " + child_.errors());
        return lines[calls_ - 1];
    }

    [[nodiscard]] pid_t pid() const { return child_.pid(); }

private:
    [[nodiscard]] std::vector<std::string> output_lines() const {
        std::vector<std::string> lines;
        std::istringstream output(child_.output());
        for (std::string line; std::getline(output, line);) lines.push_back(line);
        return lines;
    }

    testing::ChildProgram child_;
    std::size_t calls_ = 0;
};

// A secret and its tail: memory handed back unwiped loses its first bytes
// to the allocator's bookkeeping, and keeps the rest.
void add_secret(std::vector<MemoryNeedle>& needles, const std::string& name, const std::string& bytes) {
    needles.push_back({name, bytes});
    needles.push_back({name + " (tail)", bytes.substr(std::min<std::size_t>(32, bytes.size() / 2))});
}

std::string bytes_text(std::span<const unsigned char> bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<unsigned char> text_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The raw SHA-256 of a key and the AES key it gives: the first 32 hex
// characters, whose ASCII bytes are the key bytes.
void add_aes_key(std::vector<MemoryNeedle>& needles, const std::string& name, const std::string& key_material) {
    const std::string digest = sha256_text_hex(key_material);
    add_secret(needles, name + " AES key", digest.substr(0, 32));
    add_secret(needles, name + " SHA-256", bytes_text(bytes_from_hex(digest)));
}

// Everything a login with these pictures keeps or derives on the way: the
// four slots, both Argon2id tags, the AES keys of the vault and of its
// sealed items, the hashes and the piece numbers of login_state, and the
// entry key of a mask made under the login.
std::vector<MemoryNeedle> login_secrets(const std::string& login, const std::vector<std::string>& picked,
                                        const Json& profile) {
    const LoginMaterial material = build_login_material(picked);
    const LoginKeys keys =
        derive_login_keys(material.hash_one_origin, profile, material.full_chunk, material.piece_length);
    const std::vector<unsigned char> first_password = keys.hash_one_done.magnitude_bytes();
    const std::vector<unsigned char> second_password = keys.hash_two_done.magnitude_bytes();
    Argon2idTag first_tag{};
    argon2id_hash(first_password, text_bytes(salt_input(profile)), first_tag);
    Argon2idTag second_tag{};
    argon2id_hash(second_password, text_bytes(second_salt(first_tag)), second_tag);
    std::vector<MemoryNeedle> needles;
    const auto add = [&](const std::string& name, const std::string& bytes) {
        add_secret(needles, login + " " + name, bytes);
    };
    add("secure_key", keys.secure_key);
    add("generator_secret", keys.generator_secret);
    add("vault_key", keys.vault_key);
    add("login_state", login_state_text(keys.hash_one_done, keys.hash_two_done, material));
    add("hash_one_done", keys.hash_one_done.decimal());
    add("hash_two_done", keys.hash_two_done.decimal());
    add("hash_one_origin", material.hash_one_origin.decimal());
    add("first Argon2id password", bytes_text(first_password));
    add("second Argon2id password", bytes_text(second_password));
    add("first Argon2id tag", bytes_text(first_tag));
    add("second Argon2id tag", bytes_text(second_tag));
    add("full_chunk", full_chunk_text(material.full_chunk));
    const std::string piece_digest = sha512_text_hex(split_chars(picked.front(), material.piece_length).front());
    add("piece digest", piece_digest);
    add("piece number", BigInteger::from_hex(piece_digest).decimal());
    add("entry key", entry_key(entry_salt, keys.generator_secret));
    add_aes_key(needles, login + " vault", keys.vault_key);
    add_aes_key(needles, login + " item", keys.secure_key);
    return needles;
}

// A profile lived through the real driver program, a child of this test,
// from an empty start folder to its first saved grid, with the memory of
// the child searched for the secrets of its logins.
class KeysInMemory : public ::testing::Test {
protected:
    KeysInMemory() {
        expect_answer(call("root_set"), "set");
        expect_answer(call("initial_startup_profile"), "set");
        const Json list = {{"accounts", Json::array({{{"name", "Ada"}, {"image", ""}, {"id", life_account_id}}})}};
        expect_answer(call("change_profile", compact(list)), "success");
        expect_answer(call("select_profile", life_account_id), "success");
        expect_answer(call("initial_startup"), "new");
        const Json grid_export = {
            {"size", 3}, {"images", Json::array({read_json_text(testing::grid_text(grid))})}, {"hardware_key", 0}};
        expect_answer(call("profile_export_image", compact(grid_export)), "success");
    }

    std::string call(const std::string& command, const std::string& data = "") { return driver_.call(command, data); }

    static void expect_answer(const std::string& line, const std::string& answer) {
        if (line != answer_line(answer)) throw std::runtime_error("expected " + answer + ", got " + line);
    }

    // The vault's login: the first, or one that opens it.
    void log_in(const char* mode) {
        const Json answer = testing::parsed_answer(call("pass_gen_one", login_request(right_picks)));
        if (answer["mode"] != mode) throw std::runtime_error("no login");
    }

    // A save of a record with a typed password, masked under the login, and
    // a sealed note, so that the save seals with secure_key.
    void save() {
        const Json mask = read_json_text(call("gen_mask", compact(Json{{"salt", entry_salt}, {"pass", "hunter2"}})));
        const Json login = {{"title", "mail"},    {"salt", entry_salt},     {"complexity", 1},
                            {"passLength", 7},    {"pass", mask["answer"]}, {"saltOld", entry_salt},
                            {"complexityOld", 1}, {"passLengthOld", 7},     {"passOld", mask["answer"]}};
        record_ = compact(Json{{"passwords", Json::array({login})},
                               {"payment", Json::array()},
                               {"identification", Json::object()},
                               {"notes", Json::array({{{"secure", "1"}, {"text", "kept"}}})}});
        expect_answer(call("save_user_data", record_), "success");
    }

    void reseed() { expect_answer(call("refresh_seed", record_), "success"); }

    void log_out() {
        expect_answer(call("back_to_profile"), "success");
        expect_answer(call("root_set"), "set");
    }

    void enter_profile() {
        expect_answer(call("initial_startup_profile"), "set");
        expect_answer(call("select_profile", life_account_id), "success");
        expect_answer(call("initial_startup"), "old");
    }

    [[nodiscard]] Json profile() const {
        return read_json_text(
            read_record(start_.path() / "dat" / "accounts" / life_account_id / "dat" / "settings" / "profile.json"));
    }

    [[nodiscard]] std::vector<MemoryFinding> copies_of(const std::vector<MemoryNeedle>& secrets) const {
        return testing::find_in_process_memory(driver_.pid(), secrets);
    }

private:
    static std::string login_request(const std::vector<std::string>& picked) {
        return testing::login_request("settings", picked);
    }

    testing::TempFolder start_;
    DriverProcess driver_{start_.path()};
    std::string record_;
};

std::vector<MemoryNeedle> joined(std::vector<MemoryNeedle> first, const std::vector<MemoryNeedle>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(KeysInMemory, NoCopyOutlivesALogout) {
    log_in("FIRST");
    save();
    log_out();
    EXPECT_EQ(copies_of(login_secrets("login", right_picks, profile())), std::vector<MemoryFinding>{});
}

TEST_F(KeysInMemory, NoCopyOutlivesAnIncorrectLogin) {
    log_in("FIRST");
    log_out();
    enter_profile();
    log_in("NORM");
    save();
    expect_answer(call("pass_gen_one", testing::login_request("settings", wrong_picks)), "incorrect");
    const std::vector<MemoryNeedle> secrets =
        joined(login_secrets("right", right_picks, profile()), login_secrets("wrong", wrong_picks, profile()));
    EXPECT_EQ(copies_of(secrets), std::vector<MemoryFinding>{});
}

// A re-seed keeps the new keys in the slots and drops the old ones; a logout
// then drops the new ones as well.
TEST_F(KeysInMemory, NoCopyOfTheOldOrTheNewKeysOutlivesAReseedAndALogout) {
    log_in("FIRST");
    const std::vector<MemoryNeedle> old_secrets = login_secrets("old", right_picks, profile());
    save();
    reseed();
    log_out();
    const std::vector<MemoryNeedle> secrets = joined(old_secrets, login_secrets("new", right_picks, profile()));
    EXPECT_EQ(copies_of(secrets), std::vector<MemoryFinding>{});
}

}  // namespace
}  // namespace tq

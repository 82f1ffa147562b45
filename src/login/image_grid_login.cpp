#include "login/image_grid_login.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "core/wiped.hpp"
#include "drives/drive_key_lookup.hpp"
#include "login/login_change.hpp"
#include "login/login_keys.hpp"
#include "login/login_material.hpp"
#include "login/login_state.hpp"
#include "vault/vault_file.hpp"

#include <utility>
#include <vector>

namespace tq {
namespace {

constexpr const char* incorrect = "incorrect";

struct LoginRequest {
    std::string folder;
    // The picked pictures, and the drive key once it is looked up: the
    // secret the keys derive from, wiped when dropped.
    std::vector<std::string> entries;

    ~LoginRequest() {
        for (std::string& entry : entries) wipe(entry);
    }
};

LoginRequest read_login_request(const std::string& text) {
    const Json request = read_json_text(text);
    LoginRequest parsed{.folder = string_member(request, "folder"), .entries = {}};
    require_settings_folder(parsed.folder);
    const Json& pass = member(request, "pass");
    if (!pass.is_array()) fail("pass is not a list");
    parsed.entries.reserve(pass.size());
    for (const Json& picture : pass) {
        if (!picture.is_string()) fail("a picked picture is not a text");
        parsed.entries.push_back(picture.get<std::string>());
    }
    return parsed;
}

// The profile the keys derive with: the settings profile, or for the
// replacement grid of a change its pending copy. The settings profile must
// exist in either case.
Json login_profile(const std::string& folder, const WorkingDirectory& here) {
    std::string text = read_record(here.resolve(profile_settings_from_root));
    if (folder == "switch") text = read_record(here.resolve(switch_profile_from_root));
    return read_json_text(text);
}

enum class LoginBranch { normal, first_login, current_grid_of_change, new_grid_of_change };

LoginBranch login_branch(const Json& profile, const std::string& folder) {
    const Json& change = key_or_null(profile, "set_new_pass");
    if (!change.is_boolean()) fail("set_new_pass is not a boolean");
    if (change.get<bool>())
        return folder == "switch" ? LoginBranch::new_grid_of_change : LoginBranch::current_grid_of_change;
    return vault_is_sealed(profile) ? LoginBranch::normal : LoginBranch::first_login;
}

// The vault's text is moved into the answer, not copied: it may be tens of
// megabytes.
std::string mode_answer(const char* mode, std::string vault_text) {
    Json answer = Json::object();
    ordered_set(answer, "mode", mode);
    ordered_set(answer, "data", std::move(vault_text));
    return compact(answer);
}

// The vault is encrypted and "set" becomes true in one paired replacement:
// a "set" still false beside an encrypted vault would be read as the plain
// vault at the next login.
std::string first_login(const LoginSlots& keys, const std::string& plain_vault, Context& context) {
    write_vault(keys.vault_key, keys.secure_key, plain_vault, context, Json{{"set", true}});
    return mode_answer("FIRST", read_vault(keys.vault_key, keys.secure_key, context).text);
}

// Everything the branch needs that can be refused is read before the
// derivation, so that a refused login costs no Argon2id run. The plain
// vault is read here only for a first login, which encrypts it: every
// other branch reads the vault once, through read_vault.
struct BranchInputs {
    LoginBranch branch;
    std::string plain_vault;
    // For the replacement grid of a change: the current grid's hashes, from
    // the login_state its first step left.
    BigInteger current_hash_one_done;
    BigInteger current_hash_two_done;
};

// The current grid's hashes with this request's login material, which the
// commit derives the new second mask from. It is also the login_state a
// login with the new grid gives once the change is committed: the new masks
// turn its material into the current grid's hashes.
std::string change_state(const BranchInputs& inputs, const LoginMaterial& material) {
    return login_state_text(inputs.current_hash_one_done, inputs.current_hash_two_done, material);
}

// The commit of a change keeps the incoming keys and makes the new grid
// derive them: keys that do not open the vault (left by a login that did
// not open it, or by another profile's) would lock it for good.
void require_opening_keys(const LoginSlots& slots, Context& context) {
    if (!read_vault(slots.vault_key, slots.secure_key, context).opened) fail("the kept keys do not open the vault");
}

BranchInputs read_branch_inputs(const Json& profile, const std::string& folder, const LoginSlots& slots,
                                Context& context) {
    BranchInputs inputs{.branch = login_branch(profile, folder),
                        .plain_vault = {},
                        .current_hash_one_done = BigInteger(),
                        .current_hash_two_done = BigInteger()};
    if (inputs.branch == LoginBranch::first_login)
        inputs.plain_vault = read_record(context.working_directory.resolve(credentials_from_root));
    if (inputs.branch == LoginBranch::new_grid_of_change) {
        const LoginStateReader current_grid_state(slots.login_state);
        inputs.current_hash_one_done = current_grid_state.hash("hash_one_done");
        inputs.current_hash_two_done = current_grid_state.hash("hash_two_done");
        require_opening_keys(slots, context);
    }
    return inputs;
}

// The branch's answer; keys holds the strings just derived.
std::string run_branch(const BranchInputs& inputs, const BigInteger& hash_one_done, const LoginSlots& keys,
                       const LoginMaterial& material, Context& context) {
    switch (inputs.branch) {
    case LoginBranch::normal: {
        VaultReading vault = read_vault(keys.vault_key, keys.secure_key, context);
        return vault.opened ? mode_answer("NORM", std::move(vault.text)) : incorrect;
    }
    case LoginBranch::first_login: return first_login(keys, inputs.plain_vault, context);
    case LoginBranch::current_grid_of_change:
        return read_vault(keys.vault_key, keys.secure_key, context).opened ? "second_pass" : incorrect;
    case LoginBranch::new_grid_of_change: {
        const Wiped<std::string> state(change_state(inputs, material));
        return commit_new_login(hash_one_done, *state, context);
    }
    }
    fail("unknown login branch");
}

}  // namespace

LoginResult unlock_vault(const std::string& request_text, LoginSlots slots, Context& context) {
    LoginRequest request = read_login_request(request_text);
    DriveKey drive_key = look_up_drive_key(request.folder, context);
    if (drive_key.outcome == DriveKeyOutcome::missing) return {.answer = "usb_fail", .slots = slots};
    if (drive_key.outcome == DriveKeyOutcome::found) request.entries.push_back(drive_key.key.release());
    const Json profile = login_profile(request.folder, context.working_directory);
    BranchInputs inputs = read_branch_inputs(profile, request.folder, slots, context);
    const LoginMaterial material = build_login_material(request.entries);
    LoginKeys keys = derive_login_keys(material.hash_one_origin, profile, material.full_chunk, material.piece_length);
    LoginSlots derived{.secure_key = std::move(keys.secure_key),
                       .generator_secret = std::move(keys.generator_secret),
                       .vault_key = std::move(keys.vault_key),
                       .login_state = login_state_text(keys.hash_one_done, keys.hash_two_done, material)};
    std::string answer = run_branch(inputs, keys.hash_one_done, derived, material, context);
    // Keys that did not open the vault are not kept: a save or a re-seed
    // with them would seal the vault under the wrong pictures.
    if (answer == incorrect) return {.answer = std::move(answer), .slots = LoginSlots{}};
    if (inputs.branch == LoginBranch::new_grid_of_change) {
        const Wiped<std::string> replaced(std::exchange(slots.login_state, change_state(inputs, material)));
        return {.answer = std::move(answer), .slots = slots};
    }
    return {.answer = std::move(answer), .slots = derived};
}

std::string pass_gen_one(const std::string& data, Storage& storage, Context& context) {
    LoginSlots slots{.secure_key = get_slot(secure_key_slot, storage),
                     .generator_secret = get_slot(generator_secret_slot, storage),
                     .vault_key = get_slot(vault_key_slot, storage),
                     .login_state = get_slot(login_state_slot, storage)};
    LoginResult result = unlock_vault(data, slots, context);
    set_slot(secure_key_slot, std::move(result.slots.secure_key), storage);
    set_slot(generator_secret_slot, std::move(result.slots.generator_secret), storage);
    set_slot(vault_key_slot, std::move(result.slots.vault_key), storage);
    set_slot(login_state_slot, std::move(result.slots.login_state), storage);
    return std::move(result.answer);
}

LoginSlots::~LoginSlots() {
    for (std::string* value : {&secure_key, &generator_secret, &vault_key, &login_state}) wipe(*value);
}

}  // namespace tq

#include "login/login_change.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "drives/account_key.hpp"
#include "login/login_keys.hpp"
#include "login/login_state.hpp"

#include <cstdint>
#include <vector>

namespace tq {
namespace {

// The second password that O1 and the replacement's pieces derive with both
// masks 0: a later login with the new grid, whose first mask turns its
// hash_one_done into O1, picks the same pieces.
BigInteger unmasked_second_password(const BigInteger& current_hash_one_done, Json profile,
                                    const std::vector<BigInteger>& full_chunk, std::uint32_t piece_length) {
    ordered_set(profile, "mask_one", "0");
    ordered_set(profile, "mask_two", "0");
    return derive_login_keys(current_hash_one_done, profile, full_chunk, piece_length).hash_two_done;
}

void close_change(Json& profile, const Json& pending, const BigInteger& mask_one, const BigInteger& mask_two) {
    ordered_set(profile, "account", true);
    ordered_set(profile, "config", true);
    ordered_set(profile, "theme", key_or_null(pending, "theme"));
    ordered_set(profile, "grid", key_or_null(pending, "grid"));
    ordered_set(profile, "set", true);
    ordered_set(profile, "set_new_pass", false);
    ordered_set(profile, "mask_one", mask_one.decimal());
    ordered_set(profile, "mask_two", mask_two.decimal());
    ordered_set(profile, "hardware_key", key_or_null(pending, "hardware_key"));
    ordered_set(profile, "usb_path", key_or_null(pending, "usb_path"));
    // The label belongs to the drive text it was recorded with.
    const Json& label = key_or_null(pending, "usb_label");
    if (label.is_null())
        ordered_remove(profile, "usb_label");
    else
        ordered_set(profile, "usb_label", label);
}

}  // namespace

std::string new_pass_gen(Context& context) {
    const auto settings = context.working_directory.resolve(settings_folder_from_root);
    std::string before = read_record(settings / profile_file_name);
    Json profile = read_json_object(before);
    // A commit cut off before its drives were rewritten left the key the
    // vault now goes with as a pending entry; the current grid of the new
    // change looks for it as the account's entry.
    if (!login_change_open(profile) && requires_drive_key(profile)) promote_pending_key(context);
    ordered_set(profile, "config", false);
    ordered_set(profile, "set_new_pass", true);
    replace_record(settings / profile_file_name, compact(profile));
    return before;
}

LoginChange prepare_login_change(const BigInteger& new_hash_one_done, const std::string& login_state,
                                 Context& context) {
    const WorkingDirectory& here = context.working_directory;
    const LoginStateReader state(login_state);
    const BigInteger current_hash_one_done = state.hash("hash_one_done");
    const std::vector<BigInteger> full_chunk = state.full_chunk();
    const std::uint32_t piece_length = state.iterations();
    Json profile = read_json_object(read_record(here.resolve(profile_settings_from_root)));
    const BigInteger unmasked = unmasked_second_password(current_hash_one_done, profile, full_chunk, piece_length);
    const BigInteger mask_two = state.hash("hash_two_done") ^ unmasked;
    const Json pending = read_json_text(read_record(here.resolve(switch_profile_from_root)));
    LoginChange change;
    change.old_grid_name = grid_file_name(key_or_null(profile, "grid"));
    change.new_grid_name = grid_file_name(key_or_null(pending, "grid"));
    change.new_grid =
        compact(read_json_text(read_record(here.resolve(switch_folder_from_root + change.new_grid_name))));
    close_change(profile, pending, current_hash_one_done ^ new_hash_one_done, mask_two);
    change.profile = compact(profile);
    change.requires_drive_key = requires_drive_key(profile);
    return change;
}

void write_login_change(const LoginChange& change, Context& context) {
    const auto settings = context.working_directory.resolve(settings_folder_from_root);
    // The profile and the grid it names change as one: a grid of the same
    // size replaced on its own would show pictures the masks do not fit.
    const FileReplacement grid_and_profile[] = {{change.new_grid_name, change.new_grid},
                                                {profile_file_name, change.profile}};
    replace_files_together(settings, grid_and_profile);
    if (change.old_grid_name != change.new_grid_name) remove_file(settings / change.old_grid_name);
    remove_tree(context.working_directory.resolve(switch_folder_from_root));
    // Only now may the drives drop the key the old grid needs; until they
    // do, the lookup takes the pending key first.
    if (change.requires_drive_key) promote_pending_key(context);
}

std::string commit_new_login(const BigInteger& new_hash_one_done, const std::string& login_state, Context& context) {
    write_login_change(prepare_login_change(new_hash_one_done, login_state, context), context);
    return "done";
}

}  // namespace tq

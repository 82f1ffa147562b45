#include "data/grid_commands.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "data/account_records.hpp"

namespace tq {
namespace {

// What the editor sent, each value taken as it is.
struct NewGrid {
    Json size;
    Json hardware_key;
    std::string file_name;
    std::string images;
};

NewGrid read_grid_export(const Json& grid_export) {
    const Json& size = key_or_null(grid_export, "size");
    return {size, key_or_null(grid_export, "hardware_key"), grid_file_name(size),
            compact(element_or_null(key_or_null(grid_export, "images"), 0))};
}

// The grid file is written before the profile that names it. A change of
// login opened before the first login is closed: with the vault still the
// plain record there is nothing for it to keep opening, and its first step
// could not open that record.
void save_first_grid(Json& profile, const NewGrid& grid, Context& context) {
    replace_record(context.working_directory.resolve(settings_folder_from_root + grid.file_name), grid.images);
    ordered_set(profile, "account", true);
    ordered_set(profile, "config", true);
    ordered_set(profile, "grid", grid.size);
    ordered_set(profile, "hardware_key", grid.hardware_key);
    ordered_set(profile, "set_new_pass", false);
    replace_record(context.working_directory.resolve(profile_settings_from_root), compact(profile));
}

// The settings profile keeps the old grid, masks and key flag, which the
// first half of the changed login still uses; the pending copy differs in
// exactly those four keys, its masks "0".
void save_replacement_grid(Json& profile, const NewGrid& grid, Context& context) {
    const auto switch_folder = context.working_directory.resolve(switch_folder_from_root);
    remove_tree(switch_folder);
    create_folder(switch_folder);
    replace_record(switch_folder / grid.file_name, grid.images);
    ordered_set(profile, "config", true);
    ordered_set(profile, "set", true);
    ordered_set(profile, "set_new_pass", true);
    replace_record(context.working_directory.resolve(profile_settings_from_root), compact(profile));
    ordered_set(profile, "grid", grid.size);
    ordered_set(profile, "mask_one", "0");
    ordered_set(profile, "mask_two", "0");
    ordered_set(profile, "hardware_key", grid.hardware_key);
    replace_record(switch_folder / profile_file_name, compact(profile));
}

}  // namespace

std::string matrix_import(const std::string& folder, Context& context) {
    const std::string prefix = named_settings_from_root(folder);
    const Json profile = read_json_text(read_record(context.working_directory.resolve(prefix + profile_file_name)));
    return read_utf8_record(context.working_directory.resolve(prefix + grid_file_name(key_or_null(profile, "grid"))));
}

std::string profile_export_image(const std::string& grid_export, Context& context) {
    const Json request = read_json_text(grid_export);
    Json profile = read_json_text(read_record(context.working_directory.resolve(profile_settings_from_root)));
    const Json& flag = key_or_null(profile, "set_new_pass");
    if (!flag.is_boolean()) return "fail";
    const bool change_in_progress = is_true(flag);
    // The grid's file name and the vault's state are checked before anything
    // is written or removed.
    const NewGrid grid = read_grid_export(request);
    // Until the first login seals the vault, the grid saved is the first
    // grid. Once it is sealed, only a change of login, which gives the new
    // grid masks that derive the vault's keys, may replace the grid that
    // opens it.
    if (!vault_is_sealed(profile))
        save_first_grid(profile, grid, context);
    else if (change_in_progress)
        save_replacement_grid(profile, grid, context);
    else
        fail("the vault is sealed: only a change of login replaces its grid");
    return "success";
}

}  // namespace tq

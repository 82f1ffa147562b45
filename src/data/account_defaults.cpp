/*
 * Sets up a new account's folders relative to its "root", reads the base folder's profile list,
 * and writes the default records into the settings folder, skipping any that already exist.
 */
#include "data/account_defaults.hpp"

#include "core/account_paths.hpp"
#include "core/files.hpp"
#include "data/account_id.hpp"
#include "data/account_records.hpp"
#include "data/missing_entries.hpp"

#include <string>

namespace tq {

void write_account_defaults(Context& context) {
    const WorkingDirectory& here = context.working_directory;
    for (const char* folder : {"../dat", "../dat/settings", backup_folder_from_root})
        create_folder_if_missing(here.resolve(folder));
    // From base/dat/accounts/<id>/root, three steps up is base/dat.
    const Json profile_list = parse_json(read_whole_file(here.resolve("../../../index.json")));
    const std::string id = current_account_id(here);
    // The defaults, with their random values, are built before any file is checked.
    const auto defaults = account_default_records(id, profile_label(profile_list, id), *context.services.random);
    // Existing files are left untouched.
    for (const auto& [file_name, record] : defaults)
        create_file_if_missing(here.resolve(std::string(settings_folder_from_root) + file_name), compact(record));
}

}  // namespace tq

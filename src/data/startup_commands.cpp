#include "data/startup_commands.hpp"

#include "archive/backups.hpp"
#include "core/account_paths.hpp"
#include "core/embedded.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "data/account_records.hpp"
#include "data/interrupted_changes.hpp"
#include "data/profile_list_entry.hpp"

TQ_DECLARE_EMBEDDED(tq_site_icon_bank)

namespace tq {
namespace {

// The built-in web-site icon bank, the exact bytes of "website_image.json".
std::string_view site_icon_bank_text() { return TQ_EMBEDDED_TEXT(tq_site_icon_bank); }

// Only the boolean true of an object's member counts.
bool flag(const Json& record, const char* key) { return is_true(key_or_null(record, key)); }

}  // namespace

std::string root_set(Storage& storage, Context& context) {
    for (std::size_t slot = 0; slot <= login_state_slot; ++slot) set_slot(slot, "", storage);
    WorkingDirectory& here = context.working_directory;
    if (!here.base_folder_known()) {
        // The base folder is the start folder, or its parent when the dev
        // marker lay in it when the context's base folder was found: the
        // folder the lock holds, whatever the marker says now.
        if (here.current() != context.base_folder) here.move_to(up_one_folder);
        if (here.current() != context.base_folder) fail("the start folder no longer lies in the base folder");
        here.set_base_folder(here.current());
    }
    create_folder_if_missing(here.resolve(index_root_from_base));
    here.move_to(into_index_root);
    create_record_if_missing(here.resolve(site_icon_bank_from_index_root), site_icon_bank_text());
    return "set";
}

std::string initial_startup_profile(Context& context) {
    const WorkingDirectory& here = context.working_directory;
    create_folder_if_missing(here.resolve(base_data_from_index_root));
    create_folder_if_missing(here.resolve(accounts_from_index_root));
    const auto list_path = here.resolve(profile_list_path);
    // A list made here, empty, settles no mark: it would remove the data of
    // every marked account, which the profile chooser's repair can still
    // bring back.
    const bool list_stood = !is_missing(list_path);
    create_record_if_missing(list_path, R"({"accounts":[]})");
    remove_leftover_temporaries(here.resolve(base_data_from_index_root));
    // Every start passes here before a profile can be entered: an erase or
    // a move that a crash cut short is settled by the list it left.
    settle_interrupted_changes(here.resolve(accounts_from_index_root),
                               list_stood ? listed_accounts(list_path) : std::nullopt);
    return "set";
}

std::string initial_startup(Context& context) {
    write_account_defaults(context);
    // Finishes a vault write a kill cut short after its commit, and clears
    // what interrupted writes left, also those of a replacement grid's save.
    remove_leftover_temporaries(context.working_directory.resolve(settings_folder_from_root));
    const auto switch_folder = context.working_directory.resolve(switch_folder_from_root);
    if (!is_missing(switch_folder)) remove_leftover_temporaries(switch_folder);
    // Read once: the back-up only reads the settings folder, and no other
    // command that touches the data folder runs meanwhile.
    const Json profile = read_json_text(read_record(context.working_directory.resolve(profile_settings_from_root)));
    if (!flag(profile, "account")) return "new";
    write_automatic_backup(context);
    return flag(profile, "config") ? "old" : "eps";
}

}  // namespace tq

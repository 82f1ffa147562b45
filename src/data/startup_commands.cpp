#include "data/startup_commands.hpp"

#include "core/account_paths.hpp"
#include "core/files.hpp"
#include "data/account_defaults.hpp"
#include "data/automatic_backup.hpp"
#include "data/missing_entries.hpp"
#include "data/site_icon_bank.hpp"

namespace tq {
namespace {

// Only the boolean true of an object's member counts.
bool flag(const Json& record, const char* key) { return is_true(key_or_null(record, key)); }

}  // namespace

std::string root_set(Storage& storage, Context& context) {
    for (std::size_t slot = 0; slot <= login_state_slot; ++slot) set_slot(slot, "", storage);
    WorkingDirectory& here = context.working_directory;
    // The dev marker makes the start folder's parent the base folder; only
    // its presence counts.
    if (!is_missing(here.resolve("./the-tarvolin-root-dev.key"))) here.move_to("../");
    create_folder_if_missing(here.resolve("./index_root"));
    here.move_to("./index_root/");
    create_file_if_missing(here.resolve("../website_image.json"), site_icon_bank_text());
    return "set";
}

std::string initial_startup_profile(Context& context) {
    const WorkingDirectory& here = context.working_directory;
    create_folder_if_missing(here.resolve("../dat"));
    create_folder_if_missing(here.resolve("../dat/accounts"));
    create_file_if_missing(here.resolve("../dat/index.json"), R"({"accounts":[]})");
    return "set";
}

std::string initial_startup(Context& context) {
    write_account_defaults(context);
    // Read once: the back-up only reads the settings folder, and no other
    // command that touches the data folder runs meanwhile.
    const Json profile = parse_json(read_whole_file(context.working_directory.resolve(profile_settings_from_root)));
    if (!flag(profile, "account")) return "new";
    write_automatic_backup(context);
    return flag(profile, "config") ? "old" : "eps";
}

void add_startup_commands(CommandBodies& bodies) {
    bodies.emplace("root_set",
                   answering([](CommandCall& call) { return root_set(granted_storage(call), call.context); }));
    bodies.emplace("initial_startup_profile",
                   answering([](CommandCall& call) { return initial_startup_profile(call.context); }));
    bodies.emplace("initial_startup", answering([](CommandCall& call) { return initial_startup(call.context); }));
}

}  // namespace tq

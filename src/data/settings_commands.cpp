#include "data/settings_commands.hpp"

#include "archive/archive_limits.hpp"
#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"

namespace tq {
namespace {

// 0 and 1 swap; anything else, even 1.0 or "1", stays as it is.
void flip_theme(Json& profile) {
    if (!profile.is_object()) return;
    const auto theme = profile.find("theme");
    if (theme == profile.end() || !is_integer(*theme)) return;
    if (*theme == 0)
        *theme = 1;
    else if (*theme == 1)
        *theme = 0;
}

}  // namespace

std::string bank_import(Context& context) {
    return read_utf8_record(context.working_directory.resolve(image_bank_from_root));
}

std::string bank_export(const std::string& bank, Context& context) {
    // A bank that no back-up could carry is refused before anything is
    // written; otherwise it is stored as the page sent it, never parsed.
    if (bank.size() > ArchiveLimits{}.largest_file_named("imageBank.json")) fail("the picture bank is too large");
    replace_record(context.working_directory.resolve(image_bank_from_root), bank);
    return "success";
}

std::string profile_import(const std::string& folder, Context& context) {
    require_settings_folder(folder);
    return read_utf8_record(context.working_directory.resolve(settings_profile_from_root(folder)));
}

std::string theme_change(Context& context) {
    const auto path = context.working_directory.resolve(profile_settings_from_root);
    Json profile = read_json_text(read_record(path));
    flip_theme(profile);
    // Written back in every case, so the record always ends up compact.
    replace_record(path, compact(profile));
    return "success";
}

}  // namespace tq

#include "app/command_table.hpp"

#include <algorithm>

namespace tq {
namespace {

constexpr auto none = ArgumentKey::none;
constexpr auto data = ArgumentKey::data;
constexpr auto path = ArgumentKey::path;
constexpr auto text = AnswerKind::text;
constexpr auto null = AnswerKind::null;
constexpr bool storage = true;
constexpr bool folder = true;

}  // namespace

const std::array<CommandRow, command_count> command_table{{
    {"root_set", none, storage, text, folder},
    {"initial_startup", none, !storage, text, folder},
    {"account_import", path, !storage, text, folder},
    {"account_recover", none, !storage, text, folder},
    {"erase", none, !storage, text, folder},
    {"back_to_profile", none, !storage, text, folder},
    {"initial_startup_profile", none, !storage, text, folder},
    {"load_profile", none, !storage, text, folder},
    {"change_profile", data, !storage, text, folder},
    {"select_profile", data, !storage, text, folder},
    {"recover_profile", none, !storage, text, folder},
    {"bank_import", none, !storage, text, folder},
    {"profile_import", data, !storage, text, folder},
    {"matrix_import", data, !storage, text, folder},
    {"export_dat", data, !storage, null, folder},
    {"check_icons", data, !storage, text, folder},
    {"bank_export", data, !storage, text, folder},
    {"profile_export_image", data, !storage, text, folder},
    {"save_user_data", data, storage, text, folder},
    {"refresh_seed", data, storage, text, folder},
    {"theme_change", none, !storage, text, folder},
    {"sync", none, !storage, text, folder},
    {"set_clipboard", data, !storage, null, !folder},
    {"gen_pass_clipboard", data, storage, text, !folder},
    {"pass_gen_one", data, storage, text, folder},
    {"new_pass_gen", none, !storage, text, folder},
    {"gen_mask", data, storage, text, !folder},
    {"usb_str_regscan", none, !storage, text, folder},
    {"usb_str_scan", data, !storage, text, folder},
    {"usb_str_setup", data, !storage, text, folder},
    {"usb_str_clone", data, !storage, text, folder},
    {"get_random", data, !storage, text, !folder},
    {"get_sha256", data, !storage, text, !folder},
    {"get_sha512", data, !storage, text, !folder},
}};

std::optional<CommandRow> find_command(std::string_view name) {
    const auto found = std::find_if(command_table.begin(), command_table.end(),
                                    [name](const CommandRow& row) { return row.name == name; });
    if (found == command_table.end()) return std::nullopt;
    return *found;
}

std::string_view key_name(ArgumentKey key) {
    switch (key) {
    case ArgumentKey::data: return "data";
    case ArgumentKey::path: return "path";
    default: return "";
    }
}

}  // namespace tq

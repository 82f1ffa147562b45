/*
 * Checks folder and file names and builds the path texts of an account's records from the header's
 * constants, and takes the account id from the working directory's path. Each builder checks its
 * input before joining it, so the text it answers cannot reach outside the folder it is joined to.
 */
#include "core/account_paths.hpp"

#include "core/failure.hpp"
#include "core/unicode_text.hpp"

#include <algorithm>

namespace tq {

bool is_plain_name(std::string_view name) {
    // The two-byte view makes NUL one of the searched characters; a plain literal would end before
    // it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

void require_plain_name(std::string_view name) {
    if (!is_plain_name(name)) fail("not a plain name");
}

void require_settings_folder(std::string_view folder) {
    if (folder != "settings" && folder != "switch") fail("not a settings folder");
}

std::string named_settings_from_root(std::string_view folder) {
    require_settings_folder(folder);
    // For "settings" this gives "../dat/settings/", to which settings_profile_from_root appends
    // profile.json.
    return std::string(account_data_from_root) + "/" + std::string(folder) + "/";
}

std::string settings_profile_from_root(std::string_view folder) {
    return named_settings_from_root(folder) + profile_file_name;
}

std::string account_profile_path(const std::string& id) {
    require_plain_name(id);
    return accounts_from_index_root + id + "/dat/settings/profile.json";
}

std::string grid_file_name(const Json& size) {
    std::string name = compact(size) + "matrix.json";
    require_plain_name(name);
    if (name.find('"') != std::string::npos) fail("quote in a grid file name");
    return name;
}

std::string account_id_of(const std::filesystem::path& folder) {
    const std::string& text = folder.native();
    if (!is_utf8(text)) fail("the working directory is not UTF-8 text");
    const auto last = text.rfind('/');
    if (last == std::string::npos) fail("the working directory has fewer than two pieces");
    // For "/x/abc/root", last is 6 and the earlier slash is at 2, so the id is "abc"; with no
    // earlier slash the piece starts at 0.
    const auto second_last = last == 0 ? std::string::npos : text.rfind('/', last - 1);
    const auto start = second_last == std::string::npos ? 0 : second_last + 1;
    return text.substr(start, last - start);
}

std::string current_account_id(const WorkingDirectory& working_directory) {
    return account_id_of(working_directory.current());
}

bool is_account_id(std::string_view text) {
    constexpr std::size_t id_length = 64;
    return text.size() == id_length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace tq

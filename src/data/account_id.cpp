/*
 * Takes the account id from the working directory's path text and tests whether a text has the
 * shape of an account id.
 */
#include "data/account_id.hpp"

#include "core/failure.hpp"
#include "core/utf8_check.hpp"

#include <algorithm>

namespace tq {

std::string account_id_of(const std::filesystem::path& folder) {
    const std::string& text = folder.native();
    if (!is_utf8(text)) fail("the working directory is not UTF-8 text");
    const auto last = text.rfind('/');
    if (last == std::string::npos) fail("the working directory has fewer than two pieces");
    // Example: "/b/dat/accounts/abc/root" has its last "/" before "root" and the one before that
    // ahead of "abc", giving "abc". With "/root", the last "/" is at 0, so start is 0 and the id
    // is empty.
    const auto second_last = last == 0 ? std::string::npos : text.rfind('/', last - 1);
    const auto start = second_last == std::string::npos ? 0 : second_last + 1;
    return text.substr(start, last - start);
}

std::string current_account_id(const WorkingDirectory& working_directory) {
    return account_id_of(working_directory.current());
}

bool is_account_id(std::string_view text) {
    constexpr std::size_t id_length = 64;
    // Uppercase hex is refused.
    return text.size() == id_length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace tq

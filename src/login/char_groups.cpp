/*
 * Cuts UTF-8 text into groups of n characters by counting only the bytes that begin a character,
 * so a multi-byte character never splits across groups.
 */
#include "login/char_groups.hpp"

#include "core/failure.hpp"

namespace tq {
namespace {

// Every byte but a UTF-8 continuation byte begins a character.
bool begins_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::vector<std::string> split_chars(std::string_view text, std::uint32_t n) {
    if (n == 0) fail("split_chars: group size 0");
    std::vector<std::string> groups;
    std::size_t group_start = 0;
    std::uint32_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!begins_character(text[i])) continue;
        // Reaching the first byte of character n+1 closes the group: "abcde" with n = 2 gives "ab"
        // and "cd" here, then "e" from the tail step.
        if (characters == n) {
            groups.emplace_back(text.substr(group_start, i - group_start));
            group_start = i;
            characters = 0;
        }
        ++characters;
    }
    if (group_start < text.size()) groups.emplace_back(text.substr(group_start));
    return groups;
}

}  // namespace tq

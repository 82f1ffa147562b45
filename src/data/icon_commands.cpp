#include "data/icon_commands.hpp"

#include "core/files.hpp"
#include "core/json_rules.hpp"
#include "core/unicode_text.hpp"

namespace tq {
namespace {

// The bank holds 75 sites; the look-up reads exactly that many places,
// whatever the list's length.
constexpr std::size_t searched_sites = 75;

// The JSON text of a value without its first and last character: for a
// text, its content as written in JSON, escapes left as they are.
std::string inner_text(const Json& value) {
    const std::string text = compact(value);
    return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2);
}

}  // namespace

std::string check_icons(const std::string& name, Context& context) {
    const Json bank = parse_json(read_whole_file(context.working_directory.resolve("../../../../website_image.json")));
    const std::string key = lower_case(name);
    const Json& sites = key_or_null(bank, "sites");
    std::string answer = "fail";
    // No early stop: a later entry of the same name replaces the answer.
    for (std::size_t index = 0; index < searched_sites; ++index) {
        const Json& site = element_or_null(sites, index);
        const Json& site_name = key_or_null(site, "name");
        if (site_name.is_string() && site_name.get_ref<const std::string&>() == key)
            answer = inner_text(key_or_null(site, "image"));
    }
    return answer;
}

}  // namespace tq

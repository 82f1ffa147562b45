#include "data/icon_bank_index.hpp"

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

IconBankIndex::IconBankIndex(const Json& bank) {
    const Json& sites = key_or_null(bank, "sites");
    // A later entry of the same name replaces the icon of an earlier one.
    for (std::size_t index = 0; index < searched_sites; ++index) {
        const Json& site = element_or_null(sites, index);
        const Json& site_name = key_or_null(site, "name");
        if (site_name.is_string()) {
            icons_.insert_or_assign(site_name.get<std::string>(), inner_text(key_or_null(site, "image")));
        }
    }
}

const std::string* IconBankIndex::find(const std::string& name) const {
    const auto found = icons_.find(name);
    return found == icons_.end() ? nullptr : &found->second;
}

std::shared_ptr<const IconBankIndex> icon_bank_index(std::string text, TextKeyedCache& cache) {
    return cache.value_of<IconBankIndex>(std::move(text),
                                         [](const std::string& bank) { return IconBankIndex(read_json_text(bank)); });
}

}  // namespace tq

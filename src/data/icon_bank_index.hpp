#pragma once

#include "core/json_text.hpp"
#include "core/text_keyed_cache.hpp"

#include <memory>
#include <string>
#include <unordered_map>

namespace tq {

// The answers of the site-icon look-up for one bank text: every text name
// among the bank's first 75 entries with the icon that the last of them
// carries, already written as the look-up answers it.
class IconBankIndex {
public:
    explicit IconBankIndex(const Json& bank);

    // The icon answered for a name (already lower-cased), or nothing.
    [[nodiscard]] const std::string* find(const std::string& name) const;

private:
    std::unordered_map<std::string, std::string> icons_;
};

// The index of a bank text, kept in the cache and built again only when the
// text changes, so that the 1.3 MB bank is not parsed at every look-up. A
// text that is not JSON ends the command.
[[nodiscard]] std::shared_ptr<const IconBankIndex> icon_bank_index(std::string text, TextKeyedCache& cache);

}  // namespace tq

#pragma once

#include "core/json_text.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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

// Keeps the index of the last bank text read, so that the 1.3 MB bank is
// parsed again only when its bytes change. It is keyed by the whole text,
// not by the file's size and times: a rewrite of the same size within one
// tick of the file system's clock (or one that keeps the old times) leaves
// those unchanged, but not the bytes. Safe to share between threads.
class IconBankCache {
public:
    // The index of the text: the kept one when the text is the same byte for
    // byte, else a new one (a text that is not JSON ends the command).
    [[nodiscard]] std::shared_ptr<const IconBankIndex> index_of(std::string text);

private:
    struct Indexed {
        std::string text;
        std::shared_ptr<const IconBankIndex> index;
    };

    std::mutex mutex_;
    std::shared_ptr<const Indexed> last_;
};

}  // namespace tq

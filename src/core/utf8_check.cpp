#include "core/utf8_check.hpp"

#include <cstddef>

namespace tq {
namespace {

struct LeadRule {
    std::size_t continuation_count;
    unsigned char second_low;
    unsigned char second_high;
};

// The number of continuation bytes a lead byte announces and the range its
// first continuation byte must fall in (RFC 3629, section 4); the narrowed
// ranges exclude overlong forms, surrogates and code points above U+10FFFF.
bool lead_rule(unsigned char lead, LeadRule& rule) {
    if (lead >= 0xc2 && lead <= 0xdf)
        rule = {1, 0x80, 0xbf};
    else if (lead == 0xe0)
        rule = {2, 0xa0, 0xbf};
    else if (lead == 0xed)
        rule = {2, 0x80, 0x9f};
    else if (lead >= 0xe1 && lead <= 0xef)
        rule = {2, 0x80, 0xbf};
    else if (lead == 0xf0)
        rule = {3, 0x90, 0xbf};
    else if (lead == 0xf4)
        rule = {3, 0x80, 0x8f};
    else if (lead >= 0xf1 && lead <= 0xf3)
        rule = {3, 0x80, 0xbf};
    else
        return false;
    return true;
}

bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xbf; }

}  // namespace

bool is_utf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        ++at;
        if (lead < 0x80) continue;
        LeadRule rule{};
        if (!lead_rule(lead, rule) || bytes.size() - at < rule.continuation_count) return false;
        const auto second = static_cast<unsigned char>(bytes[at]);
        if (second < rule.second_low || second > rule.second_high) return false;
        for (std::size_t k = 1; k < rule.continuation_count; ++k) {
            if (!is_continuation(static_cast<unsigned char>(bytes[at + k]))) return false;
        }
        at += rule.continuation_count;
    }
    return true;
}

}  // namespace tq

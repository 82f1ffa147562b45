/*
 * Exposes the embedded site-icon bank as a view over its built-in bytes.
 */
#include "data/site_icon_bank.hpp"

#include "core/embedded.hpp"

TQ_DECLARE_EMBEDDED(tq_site_icon_bank)

namespace tq {

std::string_view site_icon_bank_text() { return TQ_EMBEDDED_TEXT(tq_site_icon_bank); }

}  // namespace tq

#include "data/icon_commands.hpp"

#include "core/account_paths.hpp"
#include "core/files.hpp"
#include "core/unicode_text.hpp"
#include "data/icon_bank_index.hpp"

namespace tq {

std::string check_icons(const std::string& name, Context& context) {
    // The bank is read whole at every call, so a changed file counts from the
    // next call on; only its parsing is kept while its bytes stay the same.
    // The kept index answers exactly as the text it was built from would.
    const auto index =
        icon_bank_index(read_record(context.working_directory.resolve(site_icon_bank_from_root)), context.icon_bank);
    const std::string* icon = index->find(lower_case(name));
    return icon ? *icon : "fail";
}

}  // namespace tq

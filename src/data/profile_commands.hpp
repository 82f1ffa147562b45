#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// The profile chooser's commands, run from the base folder's index_root.
// change_profile refuses a list before writing anything when one of its
// entries goes beyond largest_profile_entry or a record it renames beyond
// largest_profile_record, so that every profile still fits a back-up.
[[nodiscard]] std::string load_profile(Context& context);
[[nodiscard]] std::string change_profile(const std::string& list, Context& context);
[[nodiscard]] std::string select_profile(const std::string& id, Context& context);

// Leaves a profile: from the account's root back to the base folder.
[[nodiscard]] std::string back_to_profile(Context& context);

}  // namespace tq

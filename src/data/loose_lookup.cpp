/*
 * Look-ups that return references into the value, or to one shared null.
 */
#include "data/loose_lookup.hpp"

namespace tq {
namespace {

// One static null lets both look-ups return a reference that outlives the call.
const Json null_value;

}  // namespace

const Json& key_or_null(const Json& value, const std::string& key) {
    if (!value.is_object()) return null_value;
    const auto found = value.find(key);
    return found == value.end() ? null_value : *found;
}

const Json& element_or_null(const Json& value, std::size_t index) {
    // Checked first, since the index would otherwise pass the end.
    if (!value.is_array() || index >= value.size()) return null_value;
    return value[index];
}

}  // namespace tq

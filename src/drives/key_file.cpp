/*
 * Reads, creates and rewrites the JSON key file at a drive's root. open_key_file_update and
 * finish_key_file_update bracket each change: the first unhides and parses the file, and the
 * second writes it back whole and hides it again.
 */
#include "drives/key_file.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"
#include "core/json_values.hpp"
#include "platform/file_attributes.hpp"

namespace tq {

std::filesystem::path key_file_path(const std::filesystem::path& drive_root) { return drive_root / key_file_suffix; }

Json read_key_file(const std::filesystem::path& path) {
    return read_json_text(read_regular_file(path, longest_key_file));
}

bool is_key_file(const Json& value) { return key_or_null(value, "accounts").is_array(); }

const Json& key_entries(const Json& key_file) {
    if (!is_key_file(key_file)) fail("not a key file");
    return key_file.at("accounts");
}

void remove_entries_with_id(Json& entries, const std::function<std::string()>& id_now) {
    Json kept = Json::array();
    // Kept entries are moved into a fresh array, which then replaces the old one, so nothing is
    // erased while the loop walks the array.
    for (Json& entry : entries) {
        if (!entry_has_id(entry, id_now())) kept.push_back(std::move(entry));
    }
    entries = std::move(kept);
}

KeyFileUpdate open_key_file_update(const std::filesystem::path& drive_root) {
    auto path = key_file_path(drive_root);
    // A missing file is first written as an empty key file, so the read below always has something
    // to parse.
    if (is_missing(path)) replace_outside_file(path, R"({"accounts":[]})");
    set_normal_attributes(path);
    Json content = read_key_file(path);
    if (!is_key_file(content)) fail("not a key file: " + path.string());
    return KeyFileUpdate{.path = std::move(path), .content = std::move(content)};
}

void finish_key_file_update(const KeyFileUpdate& update) {
    replace_outside_file(update.path, compact(update.content));
    set_hidden_attributes(update.path);
}

}  // namespace tq

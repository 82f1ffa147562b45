/*
 * Locates and rewrites an account's drive key across the listed drives. Lookups read each drive's
 * key file in listing order and take either the account's entry or, first, its pending entry.
 * Promotion gathers every drive holding a pending entry and takes the key from the first. It then
 * rewrites those drives' key files in reverse order, so the source drive changes last.
 */
#include "drives/account_key.hpp"

#include "core/account_paths.hpp"
#include "core/files.hpp"
#include "core/json_values.hpp"
#include "core/wiped.hpp"
#include "drives/drive_key_setup.hpp"
#include "drives/key_file.hpp"

#include <vector>

namespace tq {
namespace {

// The first entry of the key file with the id.
std::optional<Json> first_entry_with_id(const Json& key_file, const std::string& id) {
    for (const Json& entry : key_entries(key_file)) {
        if (entry_has_id(entry, id)) return entry;
    }
    return std::nullopt;
}

// The drive's key file, or nothing when it has none.
std::optional<Json> drive_key_file(const ListedDrive& drive) {
    const auto path = key_file_path(drive.root);
    // A drive without a key file gives nothing, and callers skip it rather than fail.
    if (is_missing(path)) return std::nullopt;
    return read_key_file(path);
}

}  // namespace

std::string pending_entry_id(const std::string& account_id) { return account_id + ".pending"; }

void remove_pending_entries(Json& entries, const WorkingDirectory& working_directory) {
    remove_entries_with_id(entries,
                           [&working_directory] { return pending_entry_id(current_account_id(working_directory)); });
}

bool login_change_open(const Json& settings_profile) { return is_true(key_or_null(settings_profile, "set_new_pass")); }

bool requires_drive_key(const Json& profile) {
    const Json& flag = key_or_null(profile, "hardware_key");
    return is_integer(flag) && flag == 1;
}

std::optional<FoundKey> find_account_key(KeyChoice choice, Context& context) {
    const std::string id = current_account_id(context.working_directory);
    const std::string pending_id = pending_entry_id(id);
    std::optional<FoundKey> current;
    for (ListedDrive& drive : listed_drives(drive_listing(context))) {
        const auto key_file = drive_key_file(drive);
        if (!key_file) continue;
        if (choice == KeyChoice::pending_first) {
            if (auto pending = first_entry_with_id(*key_file, pending_id))
                return FoundKey{.drive = std::move(drive), .entry = std::move(*pending)};
        }
        // Once an account entry is held, later drives are read only for a pending entry. With
        // drive A holding the account's entry and B a pending one, pending_first answers B and
        // current answers A.
        if (current) continue;
        if (auto entry = first_entry_with_id(*key_file, id)) {
            current = FoundKey{.drive = std::move(drive), .entry = std::move(*entry)};
            if (choice == KeyChoice::current) return current;
        }
    }
    return current;
}

void promote_pending_key(Context& context) {
    const std::string id = current_account_id(context.working_directory);
    const std::string pending_id = pending_entry_id(id);
    std::vector<ListedDrive> holding;
    Wiped<std::string> key;
    for (ListedDrive& drive : listed_drives(drive_listing(context))) {
        const auto key_file = drive_key_file(drive);
        const auto pending = key_file ? first_entry_with_id(*key_file, pending_id) : std::nullopt;
        if (!pending) continue;
        // The key comes from the first drive in listing order, the one find_account_key with
        // pending_first would return.
        if (holding.empty()) *key = string_member(*pending, "key");
        holding.push_back(std::move(drive));
    }
    // Reverse order rewrites that first drive last, so until the final step it still holds the
    // pending entry a lookup finds first.
    for (auto drive = holding.rbegin(); drive != holding.rend(); ++drive) {
        KeyFileUpdate update = open_key_file_update(drive->root);
        remove_key_entry(update.entries(), context.working_directory);
        remove_pending_entries(update.entries(), context.working_directory);
        // Pushed after both removals, so the new entry is not among what they drop.
        update.entries().push_back(Json{{"id", id}, {"key", *key}});
        finish_key_file_update(update);
    }
}

}  // namespace tq

#pragma once

#include "core/json_text.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tq {

// A drive's key file is named by the drive text followed by this suffix.
inline constexpr std::string_view key_file_suffix = ".tvql_usbstorage_key.json";

// Where the drive-relative name drive + key_file_suffix leads: the file at
// the root of the drive's volume.
[[nodiscard]] std::filesystem::path key_file_path(const std::filesystem::path& drive_root);

// A key file holds a few kB; a longer one is refused.
inline constexpr std::size_t longest_key_file = std::size_t{1024} * 1024;

// A drive's key file, parsed. A stick may come from anyone, so only a
// regular file up to longest_key_file is read, as it stands, and anything
// else fails: a link, a FIFO, a device or a folder in its place.
[[nodiscard]] Json read_key_file(const std::filesystem::path& path);

// True when the value is a key file: an object with an "accounts" array.
[[nodiscard]] bool is_key_file(const Json& value);

// The "accounts" array of a key file, or a failure.
[[nodiscard]] const Json& key_entries(const Json& key_file);

// Removes the entries whose "id" is a string equal to the id that id_now
// gives, asked anew for every entry.
void remove_entries_with_id(Json& entries, const std::function<std::string()>& id_now);

// A key file read for an update, to be written back whole.
struct KeyFileUpdate {
    std::filesystem::path path;
    Json content;

    [[nodiscard]] Json& entries() { return content["accounts"]; }
};

// Readies the key file of the drive with that root for an update: creates it
// holding no entry when nothing is there, makes it normal and reads it;
// fails when it is no key file.
[[nodiscard]] KeyFileUpdate open_key_file_update(const std::filesystem::path& drive_root);

// Replaces the key file atomically, so that a stick pulled during the write
// keeps its old file whole, and hides it. Nothing else on the drive is
// touched: no replacement list found there is finished.
void finish_key_file_update(const KeyFileUpdate& update);

}  // namespace tq

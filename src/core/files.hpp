#pragma once

#include "core/file_descriptor.hpp"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Two words name every whole-file read and replacement. A record is a file
// of the data folder: reading or replacing it first finishes a replacement
// of several files that a crash cut short in its folder, so a record is
// never half of a committed pair. An outside file is anything else (a file
// the page picked, a key file on a stick): it is read or replaced at its
// path alone, and nothing else in its folder is touched.

// The whole content of a file as it stands, changing nothing: for files
// outside the data folder's records (a file the page picked).
[[nodiscard]] std::string read_outside_file(const std::filesystem::path& path);

// The whole content of a regular file of at most limit bytes, as it stands,
// for files a stranger may have placed (a key file on a removable drive).
// Anything else fails at once: a link is not followed, a FIFO is not waited
// on, and a device, a folder or a longer file is not read.
[[nodiscard]] std::string read_regular_file(const std::filesystem::path& path, std::size_t limit);

// The whole content of a file; fails when it cannot be opened or read.
// A replacement of several files in its folder that a crash cut short is
// finished first, so the file is never half of a committed pair.
[[nodiscard]] std::string read_record(const std::filesystem::path& path);

// A record read from its start a piece at a time, for a file too large to
// hold whole beside what is made of it (a vault's ciphertext). As with
// read_record, an interrupted replacement of several
// files in its folder is finished first.
class FileReader {
public:
    explicit FileReader(const std::filesystem::path& path);

    // The file's length when it was opened.
    [[nodiscard]] std::uint64_t length() const { return length_; }
    // The next `count` bytes, valid until the next read; fails when the
    // file ends before them.
    [[nodiscard]] std::string_view read(std::size_t count);

private:
    FileDescriptor fd_;
    std::uint64_t length_;
    std::string piece_;
};

// Files this program writes are its user's alone, whatever the umask.
inline constexpr mode_t private_file_mode = 0600;
inline constexpr mode_t private_folder_mode = 0700;

// Part of the name of every temporary file a write makes beside its target:
// a name holding it is never a record, and is swept away when found.
inline constexpr std::string_view temporary_marker = ".tmp-";

// Replaces a record so that a crash or a failed write never leaves it torn:
// a temporary file in the same folder is written and synced, then renamed
// over the old one, and the folder is synced. On failure the old file stays
// and the temporary file is removed. The new file is private.
void replace_record(const std::filesystem::path& path, std::string_view bytes);

// The same for a file outside the data folder (a key file on a removable
// drive), except that no replacement of several files is finished in its
// folder: this program never leaves one there, so a list found there is a
// stranger's.
void replace_outside_file(const std::filesystem::path& path, std::string_view bytes);

// The same for a file that a writer produces by its path (an archive
// writer opens it itself): write gets the path of a new empty private
// temporary file beside path; once it returns, the file is synced and
// renamed to path. On failure path is untouched and the temporary file is
// removed; a kill leaves it beside path, named with the temporary marker.
void publish_new_file_atomically(const std::filesystem::path& path,
                                 const std::function<void(const std::filesystem::path&)>& write);

// Makes the folder's own entries (names added, renamed or removed) durable.
void sync_folder(const std::filesystem::path& folder);

// The list of renames that completes a replacement of several files; its
// name marks it as temporary, so back-ups never hold it.
inline constexpr std::string_view replacement_list_name = "replacing.tmp-list";

// Takes the next piece of a file's new bytes.
using WritePiece = std::function<void(std::string_view piece)>;

// One file of a replacement of several: its plain name and its new bytes,
// whole or written through the WritePiece it is handed, a piece at a time
// as they are made (a vault of a hundred megabytes is never held whole).
struct FileReplacement {
    FileReplacement(std::string file_name, std::string_view bytes);
    FileReplacement(std::string file_name, std::function<void(const WritePiece&)> write_bytes);

    std::string name;
    std::function<void(const WritePiece&)> write;
};

// Replaces files of one folder that must fit each other (a vault and its
// profile) so that a crash or failure at any step leaves all old or all
// new: every new file is written, in the order given (a later file's bytes
// may depend on what an earlier one's writing found), and synced under a
// temporary name, then a list of the renames is written whole (the commit),
// then the renames run and the list goes. finish_interrupted_replacement
// completes a committed replacement a crash cut short; one not yet
// committed left only temporary files, and the old files stand.
void replace_files_together(const std::filesystem::path& folder, std::span<const FileReplacement> files);
void finish_interrupted_replacement(const std::filesystem::path& folder);

// True when the folder holds a committed replacement still to be finished.
[[nodiscard]] bool has_interrupted_replacement(const std::filesystem::path& folder);

// True for a name that holds the temporary marker.
[[nodiscard]] bool is_temporary_name(std::string_view name);

// Finishes an interrupted replacement in the folder, then removes every
// temporary file an interrupted write left there.
void remove_leftover_temporaries(const std::filesystem::path& folder);

// Removes one file; one that is already gone is no failure.
void remove_file(const std::filesystem::path& path);

// Removes a file, or a folder with everything in it, without following
// links; what is already gone is no failure.
void remove_tree(const std::filesystem::path& path);

// True only when nothing at all (file, folder, link) exists at the path.
[[nodiscard]] bool is_missing(const std::filesystem::path& path);

// Creates one private folder; its parent must already exist.
void create_folder(const std::filesystem::path& path);

// Creates the one folder when nothing at all exists at the path; anything
// there, even a file, counts as present.
void create_folder_if_missing(const std::filesystem::path& path);

// Creates the file with the given bytes when nothing at all exists at the
// path; whatever exists there is left exactly as it is. The file appears
// whole or not at all.
void create_record_if_missing(const std::filesystem::path& path, std::string_view bytes);

// A file's whole content, to be answered to a page as text; fails when the
// file cannot be read or is not UTF-8.
[[nodiscard]] std::string read_utf8_record(const std::filesystem::path& path);

// The paths of every entry of a folder, in the order the file system lists
// them; fails when the folder cannot be listed.
[[nodiscard]] std::vector<std::filesystem::path> list_folder(const std::filesystem::path& folder);

}  // namespace tq

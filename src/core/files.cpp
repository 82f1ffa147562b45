/*
 * Reads and replaces files so that a crash never leaves one torn. Every replacement goes through
 * write_temporary_beside, which writes and syncs a private temporary file beside the target. A
 * rename then puts it in place, and the folder is synced. Replacing several files together adds a
 * rename list whose arrival commits them, and finish_interrupted_replacement replays that list;
 * record reads and writes call it first. Every step that changes the disk calls
 * check_file_operation first, so a test can fail it.
 */
#include "core/files.hpp"

#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/file_descriptor.hpp"
#include "core/file_faults.hpp"
#include "core/json_text.hpp"
#include "core/large_text.hpp"
#include "core/unicode_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>

namespace tq {
namespace {

// Removes the temporary file unless the rename has taken it over.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    // Moving empties the source's path, so only the object moved into unlinks the file.
    TemporaryFile(TemporaryFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    // An empty path means the file was released to its rename or moved away; the unlink result is
    // not checked, as this also runs while a failure unwinds.
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

std::filesystem::path folder_of(const std::filesystem::path& path) {
    // A bare name such as "vault" has no parent path, so its folder is the working one, ".".
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

void fault_checked_rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    check_file_operation();
    if (::rename(from.c_str(), to.c_str()) != 0) fail("cannot replace " + to.string());
}

void fault_checked_remove(const std::filesystem::path& path) {
    check_file_operation();
    // ENOENT is accepted so that removing a file that is already gone is no failure.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail("cannot remove " + path.string());
}

// Hands the bytes over whole, in one piece.
std::function<void(const WritePiece&)> whole(std::string_view bytes) {
    // The lambda keeps the view, not the bytes, so the caller's bytes must outlive the returned
    // function.
    return [bytes](const WritePiece& write) { write(bytes); };
}

// Writes and syncs the bytes that `write` hands over, in as many pieces as
// it likes, to a new private file in the path's folder, named after the
// path with the temporary marker; it is removed again unless released.
TemporaryFile write_temporary_beside(const std::filesystem::path& path,
                                     const std::function<void(const WritePiece&)>& write) {
    // Three fault-checked steps follow: the creation, the write as a whole, and the sync, so a
    // plan can fail each one.
    check_file_operation();
    // mkostemp turns the six X's into a unique suffix, so "vault" becomes "vault.tmp-" plus six
    // characters, which carries the temporary marker for later sweeps.
    std::string pattern = path.string() + std::string(temporary_marker) + "XXXXXX";
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0) fail("cannot create a temporary file beside " + path.string());
    // Owned from here on, so any later failure unlinks the half-made file.
    TemporaryFile temporary(pattern);
    // fchmod sets 0600 exactly, without the umask taking anything off.
    if (::fchmod(fd.get(), private_file_mode) != 0) fail("cannot set the mode of " + pattern);
    check_file_operation();
    write([&fd](std::string_view piece) { write_piece(fd.get(), piece); });
    check_file_operation();
    // close_checked reports an error that only close may return; the descriptor is given up either
    // way, so the destructor does not close it again.
    if (::fsync(fd.get()) != 0 || !fd.close_checked()) fail("cannot sync " + pattern);
    return temporary;
}

// An open file and its status.
struct OpenedFile {
    FileDescriptor fd;
    struct stat status;
};

OpenedFile open_for_reading(const std::filesystem::path& path, int flags) {
    // A failed open leaves -1, which the check below turns into a failure; fstat reads the already
    // opened descriptor, so the status is that of the file actually read.
    OpenedFile file{.fd = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags)), .status = {}};
    if (file.fd.get() < 0 || ::fstat(file.fd.get(), &file.status) != 0) fail("cannot open " + path.string());
    return file;
}

// Reads to the end of the file, sized first from its length; a file that
// grows meanwhile (or reports no length) is read on to its end all the
// same, but past limit bytes it fails.
std::string read_to_end(const OpenedFile& file, const std::filesystem::path& path, std::size_t limit) {
    // A size of zero or less (some special files report 0) starts the buffer small rather than
    // failing.
    const auto length = static_cast<std::size_t>(std::max<off_t>(file.status.st_size, 0));
    std::string content;
    reserve_large_text(content, std::min(length, limit) + 1);
    // The buffer is one byte longer than expected, capped at limit + 1, so filling it either
    // reveals growth or proves the file too long.
    content.resize(std::min(content.capacity(), limit + 1));
    std::size_t filled = 0;
    while (true) {
        // Example: with limit 100 and a size of 64, a full buffer grows to 101; filling all 101
        // means more than 100 bytes, so the read fails.
        if (filled == content.size()) {
            if (filled > limit) fail("longer than allowed: " + path.string());
            content.resize(std::min(content.size() * 2, limit + 1));
        }
        const ssize_t got = ::read(file.fd.get(), content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("cannot read " + path.string());
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // Trims the unused tail, so the text holds exactly the bytes read.
    content.resize(filled);
    return content;
}

}  // namespace

void sync_folder(const std::filesystem::path& folder) {
    check_file_operation();
    // A folder opened read-only is enough for fsync to make its entries durable.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) fail("folder sync failed");
}

std::string read_outside_file(const std::filesystem::path& path) {
    return read_to_end(open_for_reading(path, 0), path, std::string().max_size());
}

std::string read_regular_file(const std::filesystem::path& path, std::size_t limit) {
    // Not following a link, and not waiting for a FIFO's writer.
    const OpenedFile file = open_for_reading(path, O_NOFOLLOW | O_NONBLOCK);
    // Checked on the opened descriptor, so a file swapped in after the check cannot be read in its
    // place.
    if (!S_ISREG(file.status.st_mode)) fail("not a regular file: " + path.string());
    return read_to_end(file, path, limit);
}

std::string read_record(const std::filesystem::path& path) {
    // No reader ever sees half of a committed pair: a record read and then
    // written back whole would otherwise undo the other half.
    finish_interrupted_replacement(folder_of(path));
    return read_outside_file(path);
}

// fd_ holds -1 until the open succeeds, so a failed construction closes nothing.
FileReader::FileReader(const std::filesystem::path& path) : fd_(-1), length_(0) {
    finish_interrupted_replacement(folder_of(path));
    OpenedFile file = open_for_reading(path, 0);
    fd_ = std::move(file.fd);
    length_ = static_cast<std::uint64_t>(std::max<off_t>(file.status.st_size, 0));
}

std::string_view FileReader::read(std::size_t count) {
    // One buffer serves every piece, which is why the returned view lasts only until the next
    // read.
    piece_.resize(count);
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::read(fd_.get(), piece_.data() + filled, count - filled);
        if (got < 0 && errno == EINTR) continue;
        // Zero bytes before count is reached means the file shrank after its length was taken.
        if (got <= 0) fail("file shorter than it was");
        filled += static_cast<std::size_t>(got);
    }
    return piece_;
}

void replace_record(const std::filesystem::path& path, std::string_view bytes) {
    finish_interrupted_replacement(folder_of(path));
    replace_outside_file(path, bytes);
}

void replace_outside_file(const std::filesystem::path& path, std::string_view bytes) {
    TemporaryFile temporary = write_temporary_beside(path, whole(bytes));
    fault_checked_rename(temporary.path(), path);
    // Released right after the rename, since the temporary name is then gone; a failing folder
    // sync must not unlink the new file.
    temporary.release();
    sync_folder(folder_of(path));
}

void publish_new_file_atomically(const std::filesystem::path& path,
                                 const std::function<void(const std::filesystem::path&)>& write) {
    // Created empty and private, so the writer fills a file that already has mode 0600.
    TemporaryFile temporary = write_temporary_beside(path, whole(""));
    write(temporary.path());
    // The writer wrote through its own descriptor, so the file is reopened and synced here before
    // the rename publishes it.
    check_file_operation();
    FileDescriptor fd(::open(temporary.path().c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) fail("cannot sync " + temporary.path().string());
    fault_checked_rename(temporary.path(), path);
    temporary.release();
    sync_folder(folder_of(path));
}

FileReplacement::FileReplacement(std::string file_name, std::string_view bytes)
    : name(std::move(file_name)), write(whole(bytes)) {}

FileReplacement::FileReplacement(std::string file_name, std::function<void(const WritePiece&)> write_bytes)
    : name(std::move(file_name)), write(std::move(write_bytes)) {}

void replace_files_together(const std::filesystem::path& folder, std::span<const FileReplacement> files) {
    finish_interrupted_replacement(folder);
    // Holding every temporary here means any failure before the commit unlinks them all and leaves
    // the old files standing.
    std::vector<TemporaryFile> written;
    Json renames = Json::array();
    for (const FileReplacement& file : files) {
        require_plain_name(file.name);
        written.push_back(write_temporary_beside(folder / file.name, file.write));
        renames.push_back(Json::array({written.back().path().filename().string(), file.name}));
    }
    // The commit point: once the list is in place, the new files count, so
    // a step that fails after it (the folder's sync) must not remove them;
    // removing one but not the other would leave the next reader a mix.
    TemporaryFile list = write_temporary_beside(folder / replacement_list_name, whole(compact(renames)));
    // Renaming the list into place is the commit: a replay can recover the replacement from here
    // on.
    fault_checked_rename(list.path(), folder / replacement_list_name);
    list.release();
    for (TemporaryFile& temporary : written) temporary.release();
    sync_folder(folder);
    // The same code that recovers after a crash performs the renames and removes the list.
    finish_interrupted_replacement(folder);
}

void finish_interrupted_replacement(const std::filesystem::path& folder) {
    if (!has_interrupted_replacement(folder)) return;
    const std::filesystem::path list = folder / replacement_list_name;
    // read_outside_file, not read_record, since read_record would call back into this function.
    for (const Json& rename : read_json_text(read_outside_file(list))) {
        const std::string& from = rename.at(0).get_ref<const std::string&>();
        const std::string& to = rename.at(1).get_ref<const std::string&>();
        require_plain_name(from);
        require_plain_name(to);
        // Only a temporary file ever takes a record's place.
        if (!is_temporary_name(from) || is_temporary_name(to)) fail("not a rename of a replacement");
        // A missing source means this rename already ran before a crash, so replaying is harmless.
        // Example: after a crash between two renames, a replay skips the first and performs the
        // second.
        if (!is_missing(folder / from)) fault_checked_rename(folder / from, folder / to);
    }
    // The renames are made durable before the list goes; the second sync makes its removal durable
    // too.
    sync_folder(folder);
    fault_checked_remove(list);
    sync_folder(folder);
}

bool has_interrupted_replacement(const std::filesystem::path& folder) {
    return !is_missing(folder / replacement_list_name);
}

bool is_temporary_name(std::string_view name) { return name.find(temporary_marker) != std::string_view::npos; }

void remove_leftover_temporaries(const std::filesystem::path& folder) {
    finish_interrupted_replacement(folder);
    // Finishing first means temporaries still named by a committed list are renamed, not swept
    // away.
    for (const auto& entry : list_folder(folder))
        if (is_temporary_name(entry.filename().string())) fault_checked_remove(entry);
}

void remove_file(const std::filesystem::path& path) { fault_checked_remove(path); }

void remove_tree(const std::filesystem::path& path) {
    if (is_missing(path)) return;
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is unlinked as a file and never
    // descended into.
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::directory)
        return fault_checked_remove(path);
    for (const auto& entry : list_folder(path)) remove_tree(entry);
    // rmdir is fault-checked here, since it does not pass through fault_checked_remove.
    check_file_operation();
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT) fail("cannot remove " + path.string());
}

bool is_missing(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    // An error other than not-found, such as a denied permission, fails rather than reporting the
    // path as missing.
    if (error && status.type() != std::filesystem::file_type::not_found) fail("cannot inspect " + path.string());
    return status.type() == std::filesystem::file_type::not_found;
}

void create_folder(const std::filesystem::path& path) {
    check_file_operation();
    // mkdir takes the umask off 0700, so the folder is never more open.
    if (::mkdir(path.c_str(), private_folder_mode) != 0) fail("cannot create " + path.string());
}

void create_folder_if_missing(const std::filesystem::path& path) {
    // Checked and created in two steps; anything appearing in between makes mkdir fail.
    if (is_missing(path)) create_folder(path);
}

void create_record_if_missing(const std::filesystem::path& path, std::string_view bytes) {
    if (is_missing(path)) replace_record(path, bytes);
}

std::string read_utf8_record(const std::filesystem::path& path) {
    std::string text = read_record(path);
    if (!is_utf8(text)) fail("not UTF-8: " + path.string());
    return text;
}

std::vector<std::filesystem::path> list_folder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    // The error-code form of increment stops the loop at the first error instead of throwing; the
    // error is reported after the loop.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error) fail("cannot list " + folder.string());
    return entries;
}

}  // namespace tq

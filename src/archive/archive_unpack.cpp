#include "archive/archive_unpack.hpp"

#include "archive/folder_tree.hpp"
#include "archive/gzip_stream_reader.hpp"
#include "archive/unpack_folder.hpp"
#include "core/failure.hpp"
#include "core/file_descriptor.hpp"
#include "core/file_faults.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t read_block_size = std::size_t{64} << 10;

struct ReaderFree {
    void operator()(archive* handle) const { archive_read_free(handle); }
};

// Opens the archive for reading, which must be a regular file. The open
// does not wait: a FIFO or a device named as the archive would otherwise
// block the caller for good.
FileDescriptor open_regular_file(const fs::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) throw UnreadableArchive("cannot open " + path.string());
    if (!S_ISREG(status.st_mode)) throw UnreadableArchive("not a regular file: " + path.string());
    return fd;
}

// Reads one gzip stream around a tar archive, and nothing else. The gzip
// stream is inflated here rather than by the archive library, which checks
// neither its CRC-32 nor its length: the tar reader gets the inflated
// bytes, and finish() vouches for the whole stream.
class ArchiveReader {
public:
    ArchiveReader(const fs::path& path, std::uint64_t most_tar_bytes)
        : file_(open_regular_file(path)), gzip_(file_.get(), most_tar_bytes), handle_(archive_read_new()) {
        if (!handle_) fail("cannot start the archive reader");
        check(archive_read_support_format_tar(handle_.get()));
    }

    // Starts reading: the first bytes must be a gzip stream around a tar.
    void open() { check(archive_read_open(handle_.get(), this, nullptr, &ArchiveReader::inflated, nullptr)); }

    // The next entry's header, or null after the last one.
    [[nodiscard]] archive_entry* next() {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(handle_.get(), &entry);
        if (status == ARCHIVE_EOF) return nullptr;
        check(status);
        return entry;
    }

    // The next piece of the current entry's data; empty at its end.
    [[nodiscard]] std::string_view read(std::vector<char>& buffer) {
        const la_ssize_t length = archive_read_data(handle_.get(), buffer.data(), buffer.size());
        if (length < 0) fail_reading();
        return {buffer.data(), static_cast<std::size_t>(length)};
    }

    // Reads the gzip stream to its end and checks it whole.
    void finish() { gzip_.finish(); }

private:
    // The tar reader's source: the next inflated bytes. A failure is kept
    // for the caller, since no exception may cross the library.
    static la_ssize_t inflated(archive* handle, void* reader, const void** buffer) {
        auto& self = *static_cast<ArchiveReader*>(reader);
        try {
            const std::string_view piece = self.gzip_.read();
            *buffer = piece.data();
            return static_cast<la_ssize_t>(piece.size());
        } catch (...) {
            self.gzip_failure_ = std::current_exception();
            archive_set_error(handle, EIO, "the gzip stream failed");
            return ARCHIVE_FATAL;
        }
    }

    void check(int status) const {
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) fail_reading();
    }

    [[noreturn]] void fail_reading() const {
        if (gzip_failure_) std::rethrow_exception(gzip_failure_);
        const char* text = archive_error_string(handle_.get());
        throw UnreadableArchive(text ? text : "archive reader failed");
    }

    // Declared first, so that they close after the reader that reads them.
    FileDescriptor file_;
    GzipStreamReader gzip_;
    std::exception_ptr gzip_failure_;
    std::unique_ptr<archive, ReaderFree> handle_;
};

// The steps of an entry's name below the target folder: a leading root,
// empty steps and "." are left out. A parent step anywhere gives none, and
// the entry is skipped.
std::optional<NameSteps> name_steps(std::string_view name) {
    NameSteps steps;
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view step = name.substr(start, end - start);
        if (step == "..") return std::nullopt;
        if (!step.empty() && step != ".") steps.emplace_back(step);
        start = end + 1;
    }
    return steps;
}

// The name the steps make below the folder, one "/" between them.
std::string joined_name(const NameSteps& steps) {
    std::string name = steps.front();
    for (std::size_t step = 1; step < steps.size(); ++step) (name += '/') += steps[step];
    return name;
}

void restore_modification_time(int fd, archive_entry* entry) {
    if (!archive_entry_mtime_is_set(entry)) return;
    const timespec moment{archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
    const std::array<timespec, 2> times{moment, moment};
    check_file_operation();
    if (::futimens(fd, times.data()) != 0) fail("cannot set a file time");
}

// Takes the archive's entries one by one into the folder, within limits.
class Unpacker {
public:
    Unpacker(const fs::path& folder, const ArchiveLimits& limits) : folder_(folder), budget_(limits) {}

    void take(ArchiveReader& reader, archive_entry* entry) {
        budget_.count_entry();
        const char* name = archive_entry_pathname(entry);
        const auto steps = name ? name_steps(name) : std::nullopt;
        if (!steps || steps->empty() || archive_entry_hardlink(entry) != nullptr) return;
        const std::string kept_name = joined_name(*steps);
        budget_.check_name(kept_name);
        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR: folder_.add_folder(*steps); return;
        case AE_IFREG: write_file(reader, entry, *steps, kept_name); return;
        default: return;
        }
    }

private:
    void write_file(ArchiveReader& reader, archive_entry* entry, const NameSteps& steps, const std::string& name) {
        // The declared size stops a bomb before a byte is inflated; the count
        // below holds for sizes the header does not tell (sparse files).
        const auto declared = static_cast<std::uint64_t>(archive_entry_size(entry));
        if (archive_entry_size_is_set(entry)) budget_.check_room(name, declared, declared);
        const bool read_only = (archive_entry_perm(entry) & S_IWUSR) == 0;
        FileDescriptor file = folder_.create_file(steps, read_only);
        std::uint64_t size = 0;
        for (std::string_view piece; !(piece = reader.read(buffer_)).empty();) {
            size += piece.size();
            budget_.count_bytes(name, size, piece.size());
            write_all(file.get(), piece);
        }
        restore_modification_time(file.get(), entry);
        if (!file.close_checked()) fail("cannot close an unpacked file");
    }

    UnpackFolder folder_;
    ArchiveBudget budget_;
    std::vector<char> buffer_ = std::vector<char>(read_block_size);
};

}  // namespace

void unpack_archive(const fs::path& archive, const fs::path& folder, const ArchiveLimits& limits) {
    ArchiveReader reader(archive, limits.tar_bytes);
    Unpacker unpacker(folder, limits);
    try {
        reader.open();
        while (archive_entry* entry = reader.next()) unpacker.take(reader, entry);
    } catch (const DamagedGzipStream&) {
        throw;
    } catch (const CommandFailure&) {
        // A tar that breaks down inside a gzip stream that does not check
        // out (a bad header, a size beyond the limits) is that stream's
        // damage, whichever of the two shows first.
        reader.finish();
        throw;
    }
    reader.finish();
    sync_tree(folder);
}

}  // namespace tq

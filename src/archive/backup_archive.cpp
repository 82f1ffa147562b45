#include "archive/backup_archive.hpp"

#include "archive/gzip_file_writer.hpp"
#include "core/account_paths.hpp"
#include "core/failure.hpp"
#include "core/files.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;

struct ArchiveFree {
    void operator()(archive* handle) const { archive_write_free(handle); }
};
struct EntryFree {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;
using EntryHandle = std::unique_ptr<archive_entry, EntryFree>;

// libarchive hands its tar blocks here; nothing may be thrown back through it.
la_ssize_t write_to_gzip(archive* handle, void* client, const void* bytes, size_t length) {
    try {
        static_cast<GzipFileWriter*>(client)->write({static_cast<const char*>(bytes), length});
        return static_cast<la_ssize_t>(length);
    } catch (const std::exception& error) {
        archive_set_error(handle, EIO, "%s", error.what());
        return -1;
    }
}

// A file system entry still to be stored, with the real folders above it
// so that a link back into one of them is seen as a loop.
struct PendingEntry {
    fs::path disk_path;
    std::string archive_name;
    std::vector<fs::path> folders_above;
};

class TarWriter {
public:
    explicit TarWriter(GzipFileWriter& gzip) : handle_(archive_write_new()) {
        if (!handle_) fail("cannot start the tar writer");
        check(archive_write_set_format_gnutar(handle_.get()));
        check(archive_write_add_filter_none(handle_.get()));
        // The archive ends right after its two zero blocks.
        check(archive_write_set_bytes_in_last_block(handle_.get(), 1));
        check(archive_write_open(handle_.get(), &gzip, nullptr, write_to_gzip, nullptr));
    }

    void add(const std::string& name, const struct stat& status, std::string_view data) {
        EntryHandle entry(archive_entry_new());
        if (!entry) fail("cannot make a tar entry");
        const bool folder = S_ISDIR(status.st_mode);
        const bool owner_writes = (status.st_mode & S_IWUSR) != 0;
        archive_entry_set_pathname(entry.get(), name.c_str());
        archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry.get(), folder ? (owner_writes ? 0755 : 0555) : (owner_writes ? 0644 : 0444));
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(data.size()));
        archive_entry_set_mtime(entry.get(), status.st_mtim.tv_sec, 0);
        archive_entry_set_uid(entry.get(), 0);
        archive_entry_set_gid(entry.get(), 0);
        check(archive_write_header(handle_.get(), entry.get()));
        if (!data.empty() &&
            archive_write_data(handle_.get(), data.data(), data.size()) != static_cast<la_ssize_t>(data.size()))
            fail(error_text());
    }

    // Writes the end blocks through to the gzip stream.
    void close() { check(archive_write_close(handle_.get())); }

private:
    void check(int status) const {
        if (status < ARCHIVE_WARN) fail(error_text());
    }
    [[nodiscard]] std::string error_text() const {
        const char* text = archive_error_string(handle_.get());
        return text ? text : "tar writer failed";
    }

    ArchiveHandle handle_;
};

void push_folder_entries(std::vector<PendingEntry>& stack, const fs::path& folder, const std::string& prefix,
                         const std::vector<fs::path>& folders_above) {
    for (fs::path& entry : list_folder(folder)) {
        // A write a kill cut short is no record and never goes into a back-up.
        if (is_temporary_name(entry.filename().string())) continue;
        std::string name = prefix + entry.filename().string();
        stack.push_back({std::move(entry), std::move(name), folders_above});
    }
}

fs::path real_folder(const fs::path& folder) {
    std::error_code error;
    fs::path real = fs::canonical(folder, error);
    if (error) fail("cannot resolve " + folder.string());
    return real;
}

struct stat followed_status(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) fail("cannot inspect " + path.string());
    return status;
}

// The file's content, counted against the archive's limits; a file beyond
// them is refused before it is read.
std::string read_counted_file(ArchiveBudget& budget, const PendingEntry& pending, const struct stat& status) {
    const auto size_on_disk = static_cast<std::uint64_t>(status.st_size);
    budget.check_room(pending.archive_name, size_on_disk, size_on_disk);
    std::string data = read_record(pending.disk_path);
    budget.count_bytes(pending.archive_name, data.size(), data.size());
    return data;
}

// Stores one entry; a folder's own entries go on the stack, so the entries
// of a folder come out in the reverse of the listing order.
void store_entry(TarWriter& tar, ArchiveBudget& budget, std::vector<PendingEntry>& stack, PendingEntry pending) {
    budget.count_entry();
    budget.check_name(pending.archive_name);
    const struct stat status = followed_status(pending.disk_path);
    if (S_ISREG(status.st_mode)) {
        tar.add(pending.archive_name, status, read_counted_file(budget, pending, status));
        return;
    }
    if (!S_ISDIR(status.st_mode)) fail("neither a file nor a folder: " + pending.disk_path.string());
    const fs::path real = real_folder(pending.disk_path);
    auto& above = pending.folders_above;
    if (std::find(above.begin(), above.end(), real) != above.end()) fail("a link leads back into " + real.string());
    tar.add(pending.archive_name, status, {});
    above.push_back(real);
    push_folder_entries(stack, pending.disk_path, pending.archive_name + "/", above);
}

}  // namespace

void write_backup_archive(const WorkingDirectory& working_directory, const fs::path& target,
                          const ArchiveLimits& limits) {
    const fs::path settings = working_directory.resolve(settings_from_account);
    // Under a temporary name until whole, so that a failure or a kill never
    // leaves a cut-off archive that counts as a back-up.
    publish_new_file_atomically(working_directory.resolve(target), [&settings, &limits](const fs::path& temporary) {
        GzipFileWriter gzip(temporary);
        TarWriter tar(gzip);
        ArchiveBudget budget(limits);
        std::vector<PendingEntry> stack;
        push_folder_entries(stack, settings, "", {real_folder(settings)});
        while (!stack.empty()) {
            PendingEntry next = std::move(stack.back());
            stack.pop_back();
            store_entry(tar, budget, stack, std::move(next));
        }
        tar.close();
        gzip.finish();
    });
}

}  // namespace tq

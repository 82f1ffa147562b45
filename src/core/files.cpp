#include "core/files.hpp"

#include "core/failure.hpp"
#include "core/file_descriptor.hpp"
#include "core/file_faults.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace tq {
namespace {

// Removes the temporary file unless the rename has taken it over.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

void sync_file(const std::filesystem::path& path) {
    check_file_operation();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) fail("cannot sync " + path.string());
}

// Puts the synced temporary file in place and makes the rename durable.
void rename_temporary(TemporaryFile& temporary, const std::filesystem::path& path) {
    check_file_operation();
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) fail("cannot replace " + path.string());
    temporary.release();
    sync_folder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
}

}  // namespace

void sync_folder(const std::filesystem::path& folder) {
    check_file_operation();
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) fail("folder sync failed");
}

std::string read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot open " + path.string());
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) fail("cannot read " + path.string());
    return content;
}

void write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    check_file_operation();
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) fail("cannot create " + path.string());
    write_all(fd.get(), bytes);
    if (!fd.close_checked()) fail("cannot close " + path.string());
}

void replace_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    check_file_operation();
    std::string pattern = path.string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0) fail("cannot create a temporary file beside " + path.string());
    TemporaryFile temporary(pattern);
    if (::fchmod(fd.get(), 0644) != 0) fail("cannot set the mode of " + pattern);
    write_all(fd.get(), bytes);
    if (::fsync(fd.get()) != 0 || !fd.close_checked()) fail("cannot sync " + pattern);
    rename_temporary(temporary, path);
}

void publish_file_atomically(const std::filesystem::path& path,
                             const std::function<void(const std::filesystem::path&)>& write) {
    check_file_operation();
    std::string pattern = path.string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0) fail("cannot create a temporary file beside " + path.string());
    TemporaryFile temporary(pattern);
    if (!fd.close_checked()) fail("cannot close " + pattern);
    write(temporary.path());
    sync_file(temporary.path());
    rename_temporary(temporary, path);
}

bool is_missing(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (error && status.type() != std::filesystem::file_type::not_found) fail("cannot inspect " + path.string());
    return status.type() == std::filesystem::file_type::not_found;
}

void create_folder(const std::filesystem::path& path) {
    check_file_operation();
    std::error_code error;
    if (!std::filesystem::create_directory(path, error) || error) fail("cannot create " + path.string());
}

}  // namespace tq

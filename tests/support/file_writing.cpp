#include "support/file_writing.hpp"

#include "core/failure.hpp"
#include "core/file_descriptor.hpp"
#include "core/file_faults.hpp"
#include "core/files.hpp"

#include <fcntl.h>

namespace tq {

// One file operation, so that a test's planned fault stops it like any
// other write.
void write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    check_file_operation();
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, private_file_mode));
    if (fd.get() < 0) fail("cannot create " + path.string());
    write_all(fd.get(), bytes);
    if (!fd.close_checked()) fail("cannot close " + path.string());
}

}  // namespace tq

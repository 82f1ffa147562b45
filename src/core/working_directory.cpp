#include "core/working_directory.hpp"

#include "core/failure.hpp"

namespace tq {

WorkingDirectory::WorkingDirectory(const std::filesystem::path& start) : current_(std::filesystem::canonical(start)) {}

std::filesystem::path WorkingDirectory::resolve(const std::filesystem::path& relative) const {
    return current_ / relative;
}

void WorkingDirectory::move_to(const std::filesystem::path& relative) {
    std::error_code error;
    auto target = std::filesystem::canonical(current_ / relative, error);
    if (error || !std::filesystem::is_directory(target, error) || error)
        fail("cannot move the working directory to " + relative.string());
    current_ = std::move(target);
}

}  // namespace tq

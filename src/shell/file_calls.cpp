/*
 * Serves the shell's two file calls. Each first pulls an absolute "path" out of the call's
 * argument object, then either reads a regular file whole through read_outside_file or lists a
 * folder into entry objects sorted by name. Every failure surfaces as std::runtime_error with the
 * path in its text, so the page sees one message whatever the underlying cause.
 */
#include "shell/file_calls.hpp"

#include "core/files.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;

// Only absolute paths: the page has no working directory of its own, and the
// dialogs always give absolute paths.
fs::path absolute_path_argument(const Json& arguments) {
    // A non-object argument (null, an array, a string) compares against end(), so it falls into
    // the same "a path is required" rejection as a missing key.
    const auto found = arguments.is_object() ? arguments.find("path") : arguments.end();
    if (found == arguments.end() || !found->is_string()) throw std::runtime_error("a path is required");
    fs::path path(found->get<std::string>());
    if (!path.is_absolute()) throw std::runtime_error("the path must be absolute: " + path.string());
    return path;
}

Json folder_entry(const fs::directory_entry& entry) {
    // A failure to check the entry's type is swallowed: is_directory then reports false, so the
    // entry is listed as a file rather than failing the whole listing.
    std::error_code ignored;
    return Json{
        {"name", entry.path().filename().string()},
        {"path", entry.path().string()},
        {"folder", entry.is_directory(ignored)},
    };
}

}  // namespace

std::string read_file_bytes(const Json& arguments) {
    const auto path = absolute_path_argument(arguments);
    std::error_code error;
    // A device or a pipe could be read forever; only regular files are.
    if (!fs::is_regular_file(path, error)) throw std::runtime_error("not a readable file: " + path.string());
    // Whatever read_outside_file throws is replaced by one message carrying the path, so the page
    // never sees the inner error's text.
    try {
        return read_outside_file(path);
    } catch (...) {
        throw std::runtime_error("cannot read the file: " + path.string());
    }
}

Json list_folder(const Json& arguments) {
    const auto path = absolute_path_argument(arguments);
    std::error_code error;
    std::vector<Json> entries;
    // The error_code overloads keep both opening and stepping from throwing; the loop stops at the
    // first error, and the check below then discards the partial listing.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        entries.push_back(folder_entry(*it));
    if (error) throw std::runtime_error("cannot list the folder: " + path.string());
    // Names compare byte by byte, so uppercase sorts before lowercase: "Zeta" comes before
    // "alpha".
    std::sort(entries.begin(), entries.end(), [](const Json& a, const Json& b) {
        return a.at("name").get<std::string>() < b.at("name").get<std::string>();
    });
    return Json(entries);
}

}  // namespace tq

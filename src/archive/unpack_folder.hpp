#pragma once

#include "core/file_descriptor.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tq {

// The steps of a name below a folder: plain names, none "." or "..".
using NameSteps = std::vector<std::string>;

// A folder that an archive is unpacked into, held open so that every name
// is resolved beneath it one step at a time without following any link:
// nothing is created outside it, and nothing is written through a link
// that already exists inside it. A step that is not a plain name ("..",
// "." or one with "/") fails. Folders are made 0700.
class UnpackFolder {
public:
    // Opens the folder, which must exist and must not be a link.
    explicit UnpackFolder(const std::filesystem::path& folder);

    // Makes sure the folder at steps exists, creating missing ones.
    void add_folder(const NameSteps& steps);

    // Creates the file at steps for writing, mode 0600 (0400 when
    // read_only), creating missing folders above it. A file already there
    // is replaced, a link by a file of its own; a folder there fails.
    [[nodiscard]] FileDescriptor create_file(const NameSteps& steps, bool read_only);

private:
    // The folder that holds the last step, opened without following links.
    [[nodiscard]] FileDescriptor open_parent(const NameSteps& steps) const;

    FileDescriptor folder_;
};

}  // namespace tq

#pragma once

#include "platform/clipboard.hpp"

#include <filesystem>
#include <string>

namespace tq {

// A clipboard that is a file, for the headless driver's tests: each text
// replaces the file's content.
class FileClipboard final : public Clipboard {
public:
    explicit FileClipboard(std::filesystem::path file) : file_(std::move(file)) {}
    void put_text(const std::string& text) override;

private:
    std::filesystem::path file_;
};

}  // namespace tq

/*
 * Writes each clipboard text over the whole content of the clipboard file.
 */
#include "doubles/file_clipboard.hpp"

#include "core/files.hpp"

namespace tq {

void FileClipboard::put_text(const std::string& text) { replace_record(file_, text); }

}  // namespace tq

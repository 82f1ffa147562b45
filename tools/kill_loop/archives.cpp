/*
 * Judges whether a back-up archive is whole by checking it in layers. The file is first inflated
 * as gzip, and those bytes are then read as a tar into a map from member name to contents. Next,
 * every .json member is parsed, and last, the profile and credentials records must decrypt the
 * vault with the account's key. The first layer that fails decides the fault, so a damaged gzip is
 * never reported as a damaged tar. The two deleters release the zlib and libarchive handles on
 * every return path.
 */
#include "kill_loop/archives.hpp"

#include "core/account_paths.hpp"
#include "core/json_text.hpp"
#include "vault/text_cipher.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <map>
#include <memory>

namespace tq::kill_loop {
namespace {

struct GzipClose {
    void operator()(gzFile_s* file) const { gzclose_r(file); }
};
struct ArchiveFree {
    void operator()(archive* handle) const { archive_read_free(handle); }
};

// The whole content of a gzip file, as gzip -t reads it; nothing when the
// file is no gzip stream, is cut off or fails its check value.
std::optional<std::string> gunzip(const std::filesystem::path& path) {
    std::unique_ptr<gzFile_s, GzipClose> file(gzopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::string content;
    char buffer[1 << 16];
    int got = 0;
    while ((got = gzread(file.get(), buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(got));
    int status = Z_OK;
    gzerror(file.get(), &status);
    // A negative count means a read error, and gzerror reports stream errors such as a bad check
    // value or a cut-off end. gzdirect is nonzero when the file had no gzip header and was read as
    // plain bytes, so a bare tar is refused here.
    if (got < 0 || status != Z_OK || gzdirect(file.get()) != 0) return std::nullopt;
    return content;
}

// The files of a tar, by name; nothing when it is cut off or damaged.
std::optional<std::map<std::string, std::string>> untar(const std::string& tar) {
    std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
    if (!reader || archive_read_support_format_tar(reader.get()) != ARCHIVE_OK ||
        archive_read_open_memory(reader.get(), tar.data(), tar.size()) != ARCHIVE_OK)
        return std::nullopt;
    std::map<std::string, std::string> files;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        // The buffer is sized from the entry's header. A short read means the tar ends inside this
        // member. Entries that are not regular files are still read so the reader stays in step,
        // but they are not kept.
        std::string data(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
        if (archive_read_data(reader.get(), data.data(), data.size()) != static_cast<la_ssize_t>(data.size()))
            return std::nullopt;
        if (archive_entry_filetype(entry) == AE_IFREG) files[archive_entry_pathname(entry)] = std::move(data);
    }
    // The loop also stops on a warning, retry or fatal status. Only a clean end of archive counts
    // as whole.
    if (status != ARCHIVE_EOF) return std::nullopt;
    return files;
}

// Takes iv, tag and length from the profile and the ciphertext from the credentials' data field. A
// missing field or wrong JSON type throws instead of returning false.
bool vault_opens(const std::string& profile_text, const std::string& credentials_text, const AccountKeys& keys) {
    const Json profile = read_json_text(profile_text);
    const Json credentials = read_json_text(credentials_text);
    return decrypt_text(keys.vault_key(), credentials.at("data").get<std::string>(),
                        profile.at("iv").get<std::string>(), profile.at("tag").get<std::string>(),
                        profile.at("len").get<std::uint64_t>())
        .tag_matched;
}

}  // namespace

std::optional<FaultKind> archive_fault(const std::filesystem::path& archive, const AccountKeys& keys) {
    const auto tar = gunzip(archive);
    if (!tar) return FaultKind::damaged_gzip;
    const auto files = untar(*tar);
    if (!files) return FaultKind::damaged_tar;
    // Every .json member must parse, not only the two vault records, so a tear anywhere gives
    // torn_backup_record. Members with other endings are not parsed.
    for (const auto& [name, data] : *files) {
        if (!name.ends_with(".json")) continue;
        try {
            (void)read_json_text(data);
        } catch (const std::exception&) {
            return FaultKind::torn_backup_record;
        }
    }
    if (!files->contains(profile_file_name) || !files->contains(credentials_file_name))
        return FaultKind::backup_without_vault;
    // An exception from reading the fields or decrypting falls through to the same fault as a tag
    // that did not match.
    try {
        if (vault_opens(files->at(profile_file_name), files->at(credentials_file_name), keys)) return std::nullopt;
    } catch (const std::exception&) {
    }
    return FaultKind::backup_vault_not_opening;
}

}  // namespace tq::kill_loop

/*
 * Repeats the next program start on a folder left behind by a kill, and collects every fault
 * instead of stopping at the first. check_next_startup first drives the pages into the account and
 * checks the vault through the running context. It then checks the records, temporary files and
 * back-up archives straight from disk. The two phases have separate try blocks, so a failed
 * start-up still lets the disk checks run. Record ids and themes pass when they equal the last
 * committed value or the one the writer had in flight.
 */
#include "kill_loop/checks.hpp"

#include "core/account_paths.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "kill_loop/archives.hpp"
#include "kill_loop/records.hpp"
#include "vault/vault_file.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tq::kill_loop {
namespace {

namespace fs = std::filesystem;

// A file as it is on disk: unlike read_record, this finishes nothing,
// so that what the start-up left is what is checked.
std::string file_as_is(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Looks only at the folder's own entries; check_no_temporaries is the one that walks subfolders.
bool has_temporary(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (is_temporary_name(entry.path().filename().string())) return true;
    return false;
}

// Bad keys and a text with no whole record mark each end the check early. A record id outside the
// accepted pair is reported, but the id is still stored in findings.record.
void check_vault(Context& context, const AccountKeys& keys, const WriterProgress& progress, StartupFindings& findings) {
    VaultReading reading{};
    try {
        reading = read_vault(keys.vault_key(), keys.secure_key(), context);
    } catch (const std::exception& error) {
        findings.faults.push_back({FaultKind::vault_not_opening, error.what()});
        return;
    }
    if (!reading.opened) return findings.faults.push_back({FaultKind::vault_not_opening, "the keys are incorrect"});
    const auto mark = whole_record_mark(reading.text);
    if (!mark) return findings.faults.push_back({FaultKind::torn_vault_record, "no saved record matches it"});
    const std::uint64_t in_flight = progress.record_in_flight;
    const std::uint64_t committed = progress.committed_record;
    // An in_flight of zero means no save was running. For example, with committed 7 and in flight
    // 8, ids 7 and 8 pass and 6 fails. With committed 7 and in flight 0, only 7 passes.
    if (mark->id != committed && (in_flight == 0 || mark->id != in_flight)) {
        const std::string detail = "record " + std::to_string(mark->id) + ", last saved " + std::to_string(committed) +
                                   ", in flight " + std::to_string(in_flight);
        findings.faults.push_back({FaultKind::vault_record_neither, detail});
    }
    findings.record = mark->id;
}

void check_records(const fs::path& base, const WriterProgress& progress, StartupFindings& findings) {
    std::vector<fs::path> records = {base / "dat" / "index.json"};
    for (const auto& entry : fs::directory_iterator(settings_folder(base)))
        if (entry.path().extension() == ".json") records.push_back(entry.path());
    for (const fs::path& record : records) {
        try {
            (void)read_json_text(file_as_is(record));
        } catch (const std::exception& error) {
            findings.faults.push_back({FaultKind::torn_record, record.filename().string() + ": " + error.what()});
        }
    }
    for (const char* name : {profile_file_name, credentials_file_name})
        if (is_missing(settings_folder(base) / name)) findings.faults.push_back({FaultKind::missing_record, name});
    int theme = 0;
    try {
        theme = stored_theme(base);
    } catch (const std::exception& error) {
        // A theme that cannot be read returns early, so findings.theme stays empty.
        return findings.faults.push_back({FaultKind::theme_neither, error.what()});
    }
    const int committed = progress.committed_theme;
    // The in-flight theme is taken as 1 - committed. For example, with committed 1 and a theme
    // change in flight, both 1 and 0 pass; without one, only 1 passes.
    if (theme != committed && !(progress.theme_in_flight && theme == 1 - committed))
        findings.faults.push_back(
            {FaultKind::theme_neither, "theme " + std::to_string(theme) + ", last set " + std::to_string(committed)});
    findings.theme = theme;
}

void check_no_temporaries(const fs::path& base, StartupFindings& findings) {
    for (const auto& entry : fs::recursive_directory_iterator(base))
        if (is_temporary_name(entry.path().filename().string()))
            findings.faults.push_back({FaultKind::leftover_temporary, entry.path().string()});
}

// Archives under a temporary name are skipped here and left to check_no_temporaries. Every other
// entry is checked and counted, and the count must be from 1 to kept_backups.
void check_backups(const fs::path& base, const AccountKeys& keys, StartupFindings& findings) {
    std::size_t archives = 0;
    for (const auto& entry : fs::directory_iterator(backup_folder(base))) {
        if (is_temporary_name(entry.path().filename().string())) continue;
        ++archives;
        if (const auto fault = archive_fault(entry.path(), keys))
            findings.faults.push_back({*fault, entry.path().filename().string()});
    }
    if (archives == 0 || archives > kept_backups)
        findings.faults.push_back({FaultKind::backup_count, std::to_string(archives) + " archives"});
}

}  // namespace

// While a committed replacement is pending, the settings temporaries belong to it, so
// settings_temporaries is reported only for uncommitted leftovers.
InterruptedWrites find_interrupted_writes(const fs::path& base) {
    const bool committed = has_interrupted_replacement(settings_folder(base));
    return {.committed_pair = committed,
            .settings_temporaries = !committed && has_temporary(settings_folder(base)),
            .backup_temporaries = has_temporary(backup_folder(base))};
}

// Throws when profile.json is missing, does not parse or has no integer theme.
int stored_theme(const fs::path& base) {
    const Json profile = read_json_text(file_as_is(settings_folder(base) / profile_file_name));
    return profile.at("theme").get<int>();
}

StartupFindings check_next_startup(const FolderLock& lock, const AccountKeys& keys, const WriterProgress& progress) {
    const fs::path& base = lock->folder();
    StartupFindings findings;
    try {
        HeadlessDriver driver(base, system_services(), command_table, {}, lock);
        enter_account(driver);
        // "eps" while a change of login is open and its new grid not saved.
        const std::string started = answer_of(driver, "initial_startup");
        // Any other answer throws and becomes startup_failed, which skips check_vault.
        if (started != "old" && started != "eps") throw std::runtime_error("initial_startup answered " + started);
        check_vault(driver.context(), keys, progress, findings);
    } catch (const std::exception& error) {
        findings.faults.push_back({FaultKind::startup_failed, error.what()});
    }
    // A throw from directory iteration or a file read keeps the faults already gathered but skips
    // the rest of this block.
    try {
        check_records(base, progress, findings);
        check_no_temporaries(base, findings);
        check_backups(base, keys, findings);
    } catch (const std::exception& error) {
        findings.faults.push_back({FaultKind::folder_unreadable, error.what()});
    }
    return findings;
}

}  // namespace tq::kill_loop

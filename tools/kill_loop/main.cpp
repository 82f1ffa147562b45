// The kill loop: a writer process saves vault records small and large,
// changes the theme and backs up, and is killed with SIGKILL at a random
// instant, again and again; after each kill the next program start must
// find the vault opening with its keys on the old or the new record, every
// record whole, no temporary file left and only whole back-ups. Then the
// kill loops of the account changes (account_changes.hpp) run in a folder
// of their own. With --scenario drive-key-change the writer instead changes
// the login of a drive-key profile again and again, and after each kill the
// old grid with the old key (a change still open) or the new grid with the
// new key must open the vault.
//
//   --scenario NAME    writes (the default) or drive-key-change
//   --iterations N     kills to run (1000)
//   --max-delay-ms N   each kill comes 0 to N ms after the writer starts (300)
//   --large-entries N  entries of a large record (2000)
//   --change-kills N   kills of each account change (as many as --iterations)
//   --seed N           the seed of the delays and of the writers' choices
//   --folder DIR       the base folder, new or empty, kept afterwards
//                      (else a temporary one, kept only on failure); the
//                      loop holds its lock as the program does;
//                      the account changes use DIR-account-changes alike
//
// Prints the figures; exits with 1 on any fault.
#include "kill_loop/account.hpp"
#include "kill_loop/account_changes.hpp"
#include "kill_loop/checks.hpp"
#include "kill_loop/login_change.hpp"
#include "kill_loop/records.hpp"
#include "kill_loop/writer.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tq::kill_loop;

struct Options {
    std::size_t iterations = 1000;
    std::uint64_t max_delay_ms = 300;
    std::size_t large_entries = default_large_record_entries;
    std::optional<std::size_t> change_kills;
    std::uint64_t seed = std::random_device{}();
    fs::path folder;
    bool drive_key_change = false;
};

// The options' values; false when the command line is not understood.
bool read_options(int argc, char** argv, Options& options) {
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string_view option(argv[index]);
        const char* value = argv[index + 1];
        if (option == "--folder") {
            options.folder = value;
            continue;
        }
        if (option == "--scenario") {
            options.drive_key_change = std::string_view(value) == "drive-key-change";
            if (!options.drive_key_change && std::string_view(value) != "writes") return false;
            continue;
        }
        const auto number = std::stoull(value);
        if (option == "--iterations")
            options.iterations = number;
        else if (option == "--max-delay-ms")
            options.max_delay_ms = number;
        else if (option == "--large-entries")
            options.large_entries = number;
        else if (option == "--change-kills")
            options.change_kills = number;
        else if (option == "--seed")
            options.seed = number;
        else
            return false;
    }
    return argc % 2 == 1;
}

fs::path temporary_folder(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

fs::path base_folder(const Options& options) {
    if (!options.folder.empty()) {
        fs::create_directories(options.folder);
        if (!fs::is_empty(options.folder)) throw std::runtime_error(options.folder.string() + " is not empty");
        return fs::canonical(options.folder);
    }
    return temporary_folder("tq-kill-loop");
}

struct Figures {
    std::size_t kills = 0;
    std::array<std::size_t, call_kinds> kills_by_call{};
    std::size_t interrupted_writes = 0;
    std::size_t committed_pairs = 0;
    std::size_t settings_temporaries = 0;
    std::size_t backup_temporaries = 0;
    std::size_t changes_left_open = 0;
    std::size_t keys_pending_after_commit = 0;
    std::size_t drive_temporaries = 0;
    std::array<std::size_t, fault_names.size()> faults{};

    [[nodiscard]] std::size_t fault_count() const {
        std::size_t count = 0;
        for (std::size_t found : faults) count += found;
        return count;
    }
};

// Details of the first few faults only; the figures count them all.
constexpr std::size_t faults_shown = 20;

void record_faults(Figures& figures, std::size_t iteration, const std::vector<Fault>& faults) {
    for (const Fault& fault : faults) {
        if (figures.fault_count() < faults_shown)
            std::cerr << "kill " << iteration << ": " << fault_name(fault.kind) << ": " << fault.detail << '\n';
        ++figures.faults[static_cast<std::size_t>(fault.kind)];
    }
}

void record_interrupted_writes(Figures& figures, const InterruptedWrites& found) {
    figures.committed_pairs += found.committed_pair;
    figures.settings_temporaries += found.settings_temporaries;
    figures.backup_temporaries += found.backup_temporaries;
    figures.interrupted_writes += found.committed_pair || found.settings_temporaries || found.backup_temporaries;
}

// Forks a writer, kills it after the delay and waits for it; the call it
// was in, or nothing when it ended by itself.
std::optional<Call> kill_writer(const WriterPlan& plan, const AccountKeys& keys, WriterProgress& progress,
                                std::chrono::microseconds delay) {
    progress.in_flight = Call::none;
    progress.record_in_flight = 0;
    progress.theme_in_flight = false;
    std::cout.flush();
    std::cerr.flush();
    const pid_t writer = ::fork();
    if (writer < 0) throw std::runtime_error("cannot fork the writer");
    if (writer == 0) {
        if (plan.drives.empty()) run_writer(plan, keys, progress);
        run_login_change_writer(plan, progress);
    }
    std::this_thread::sleep_for(delay);
    ::kill(writer, SIGKILL);
    int status = 0;
    while (::waitpid(writer, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("cannot wait for the writer");
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return std::nullopt;
    return progress.in_flight.load();
}

void record_login_change(const WriterPlan& plan, WriterProgress& progress, Figures& figures) {
    const LoginChangeFindings findings = check_login_change(plan, progress);
    record_faults(figures, figures.kills, findings.faults);
    figures.changes_left_open += findings.change_open;
    figures.keys_pending_after_commit += findings.key_pending_after_commit;
    figures.drive_temporaries = findings.drive_temporaries;
    if (findings.grid != 0) progress.committed_grid = findings.grid;
}

// One kill and the next program start after it.
void run_iteration(const Options& options, const FolderLock& lock, const fs::path& drives, const AccountKeys& keys,
                   WriterProgress& progress, std::mt19937_64& random, Figures& figures) {
    const WriterPlan plan{lock, options.large_entries, random(), drives};
    std::uniform_int_distribution<std::uint64_t> delay(0, options.max_delay_ms * 1000);
    const auto call = kill_writer(plan, keys, progress, std::chrono::microseconds(delay(random)));
    ++figures.kills;
    if (call)
        ++figures.kills_by_call[static_cast<std::size_t>(*call)];
    else
        record_faults(figures, figures.kills, {{FaultKind::writer_ended, "see the writer's message"}});
    record_interrupted_writes(figures, find_interrupted_writes(lock->folder()));
    const StartupFindings findings = check_next_startup(lock, keys, progress);
    record_faults(figures, figures.kills, findings.faults);
    if (findings.record) progress.committed_record = *findings.record;
    if (findings.theme) progress.committed_theme = *findings.theme;
    if (!drives.empty()) record_login_change(plan, progress, figures);
}

void print_figures(const Options& options, const Figures& figures) {
    std::cout << "kill loop: " << figures.kills << " kills, each 0 to " << options.max_delay_ms
              << " ms after its writer started; large records of " << options.large_entries << " entries; seed "
              << options.seed << "\nkills by the call in flight:";
    for (std::size_t call = 0; call < call_kinds; ++call)
        std::cout << (call ? ", " : " ") << call_name(static_cast<Call>(call)) << ' ' << figures.kills_by_call[call];
    std::cout << "\nkills that left an interrupted write on disk: " << figures.interrupted_writes
              << " (committed vault writes to finish " << figures.committed_pairs
              << ", temporary files of uncommitted writes in the settings folder " << figures.settings_temporaries
              << ", cut-off archives under a temporary name " << figures.backup_temporaries
              << ")\nafter the next start-up:\n";
    for (std::size_t kind = 0; kind < fault_names.size(); ++kind)
        std::cout << "  " << fault_names[kind] << ": " << figures.faults[kind] << '\n';
    if (!options.drive_key_change) return;
    std::cout << "login changes: left open " << figures.changes_left_open << ", committed with the new key still "
              << "pending on the drive " << figures.keys_pending_after_commit
              << "; temporary files of cut-off key file writes left on the drive at the end "
              << figures.drive_temporaries << '\n';
}

int run(const Options& options) {
    // Held from before the first write to after the folder is removed.
    const FolderLock lock = std::make_shared<const tq::DataFolderLock>(tq::DataFolderLock::take(base_folder(options)));
    const fs::path& base = lock->folder();
    const fs::path drives = options.drive_key_change ? temporary_folder("tq-kill-loop-drives") : fs::path();
    AccountKeys keys;
    prepare_account(lock, keys, drives);
    SharedProgress progress;
    progress->committed_theme = stored_theme(base);
    progress->committed_grid = stored_grid(base);
    std::mt19937_64 random(options.seed);
    Figures figures;
    for (std::size_t iteration = 1; iteration <= options.iterations; ++iteration) {
        run_iteration(options, lock, drives, keys, *progress, random, figures);
        if (iteration % 100 == 0) std::cout << "... " << iteration << " kills" << std::endl;
    }
    print_figures(options, figures);
    Options changes = options;
    if (!options.folder.empty()) changes.folder += "-account-changes";
    const fs::path changes_folder = options.drive_key_change ? fs::path() : base_folder(changes);
    const std::size_t change_faults =
        changes_folder.empty()
            ? 0
            : run_account_change_loops({changes_folder, options.change_kills.value_or(options.iterations),
                                        options.large_entries, options.seed});
    if (figures.fault_count() != 0 || change_faults != 0) {
        std::cout << "FAILED; the base folders are kept: " << base.string() << ", " << changes_folder.string()
                  << (drives.empty() ? "" : ", and the drives: " + drives.string()) << std::endl;
        return EXIT_FAILURE;
    }
    if (!drives.empty()) fs::remove_all(drives);
    if (options.folder.empty()) {
        fs::remove_all(base);
        if (!changes_folder.empty()) fs::remove_all(changes_folder);
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view usage =
        "usage: tarvolin-quellars-kill-loop [--scenario writes|drive-key-change] [--iterations N] "
        "[--max-delay-ms N] [--large-entries N] [--change-kills N] [--seed N] [--folder DIR]\n";
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << usage;
        return EXIT_SUCCESS;
    }
    Options options;
    try {
        if (!read_options(argc, argv, options)) {
            std::cerr << usage;
            return 2;
        }
        return run(options);
    } catch (const std::exception& error) {
        std::cerr << "kill loop: " << error.what() << std::endl;
        return EXIT_FAILURE;
    }
}

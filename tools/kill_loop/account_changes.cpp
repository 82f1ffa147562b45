#include "kill_loop/account_changes.hpp"

#include "archive/backup_archive.hpp"
#include "core/account_paths.hpp"
#include "core/files.hpp"
#include "core/json_text.hpp"
#include "kill_loop/account.hpp"
#include "kill_loop/checks.hpp"
#include "kill_loop/records.hpp"
#include "platform/data_folder_lock.hpp"
#include "support/file_writing.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tq::kill_loop {
namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;

// The account whose archive is imported into the loop's account.
const std::string other_account_id = "0ad0be1e5eed0123456789abcdef0123456789abcdef0123456789abcdef0123";

// The exit status of a child whose change went wrong.
constexpr int change_failed = 3;
// Details of the first few faults only; the figures count them all.
constexpr std::size_t faults_shown = 20;

// Every path below a folder with a file's bytes or "<folder>"; nothing for
// a folder that is missing.
using Contents = std::map<std::string, std::string>;

Contents contents_of(const fs::path& folder) {
    Contents contents;
    if (!fs::exists(folder)) return contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        contents[name] = entry.is_directory() ? "<folder>" : read_outside_file(entry.path());
    }
    return contents;
}

std::string first_difference(const Contents& expected, const Contents& found) {
    for (const auto& [name, content] : found)
        if (!expected.contains(name) || expected.at(name) != content) return name + " is not as expected";
    for (const auto& [name, content] : expected)
        if (!found.contains(name)) return name + " is missing";
    return "nothing";
}

const Contents root_only = {{"root", "<folder>"}};

fs::path account_folder(const fs::path& base, const std::string& id) { return base / "dat" / "accounts" / id; }

fs::path profile_list(const fs::path& base) { return base / "dat" / "index.json"; }

// The ids the profile list names, read as it is on disk.
std::vector<std::string> listed_ids(const fs::path& base) {
    const Json list = read_json_text(read_outside_file(profile_list(base)));
    std::vector<std::string> ids;
    for (const Json& entry : list.at("accounts")) ids.push_back(entry.at("id").get<std::string>());
    return ids;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ChangeFolders {
    explicit ChangeFolders(const fs::path& folder)
        : prepared(folder / "prepared"),
          base(folder / "base"),
          scratch(folder / "scratch"),
          archive(folder / "other_account.tar.gz") {}

    fs::path prepared;
    fs::path base;
    fs::path scratch;
    fs::path archive;
};

// The loop holds the lock of each data folder it writes, as the program
// does; the changes it forks inherit it.
FolderLock lock_new_folder(const fs::path& folder) {
    fs::create_directory(folder);
    return std::make_shared<const DataFolderLock>(DataFolderLock::take(folder));
}

HeadlessDriver driver_over(const FolderLock& base) {
    return HeadlessDriver(base->folder(), system_services(), command_table, {}, base);
}

// The account both loops start from: the writer loop's, with a large
// record in its vault and five back-ups.
void prepare_account_with_backups(const FolderLock& base, std::size_t large_entries) {
    AccountKeys keys;
    prepare_account(base, keys);
    HeadlessDriver driver = driver_over(base);
    enter_account(driver);
    keys.fill(driver.context().storage);
    expect_answer(driver, "save_user_data", saved_record({.id = 1, .entries = large_entries}), "success");
    for (std::size_t backup = 0; backup < kept_backups; ++backup) expect_answer(driver, "initial_startup", "", "old");
}

// The profile record of the other account: the prepared one under its id.
std::string other_profile(const fs::path& prepared) {
    Json profile = read_json_text(read_outside_file(settings_folder(prepared) / profile_file_name));
    profile["id"] = other_account_id;
    return compact(profile);
}

// An archive of the other account: the prepared settings, its profile
// record under the other id.
void write_other_archive(const ChangeFolders& folders) {
    const fs::path& scratch = folders.scratch;
    fs::remove_all(scratch);
    fs::create_directories(scratch / "dat");
    fs::copy(settings_folder(folders.prepared), scratch / "dat" / "settings", fs::copy_options::recursive);
    write_whole_file(scratch / "dat" / "settings" / profile_file_name, other_profile(folders.prepared));
    write_backup_archive(WorkingDirectory(scratch), folders.archive);
    fs::remove_all(scratch);
}

std::string import_answer(HeadlessDriver& driver, const fs::path& archive) {
    const Json call = {{"cmd", "account_import"}, {"args", {{"path", archive.string()}}}};
    const Json output = read_json_text(driver.run_line(compact(call)));
    return output.contains("answer") ? compact(output["answer"]) : compact(output);
}

// What the kill left, and what the start after it found.
struct LoopFigures {
    std::map<std::string, std::size_t> kills_by_phase;
    std::size_t retries = 0;
    std::size_t faults = 0;
};

void add_fault(LoopFigures& figures, std::size_t kill, const std::string& detail) {
    if (figures.faults < faults_shown) std::cerr << "kill " << kill << ": " << detail << '\n';
    ++figures.faults;
}

// One account change, its kills and its checks.
struct Scenario {
    const char* name;
    // Readies the fresh copy of the prepared base folder.
    std::function<void(const fs::path& base)> ready;
    std::function<void(HeadlessDriver&)> change;
    // What a kill left on disk, told before the start settles it.
    std::function<std::string(const fs::path& base)> phase;
    // Starts as the program does, then checks what the start left, and
    // counts into the figures; a fault throws.
    std::function<void(const FolderLock& base, LoopFigures&)> check;
    // Whether the check runs a change the list had not taken again.
    bool runs_again;
};

// A child that enters the account, says on the pipe that the change
// begins, runs it, then waits for its kill.
[[noreturn]] void run_change(const FolderLock& base, const Scenario& scenario, int begins) {
    try {
        HeadlessDriver driver = driver_over(base);
        enter_account(driver);
        const char byte = 1;
        if (::write(begins, &byte, 1) != 1) throw std::runtime_error("cannot tell that the change begins");
        scenario.change(driver);
    } catch (const std::exception& error) {
        std::cerr << scenario.name << ": " << error.what() << std::endl;
        ::_exit(change_failed);
    }
    while (true) ::pause();
}

// Kills the change the delay after it began; false when the child ended
// by itself, its change failed.
bool kill_during_change(const FolderLock& base, const Scenario& scenario, microseconds delay) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork the change");
    if (child == 0) {
        ::close(pipe_ends[0]);
        run_change(base, scenario, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    char byte = 0;
    ssize_t got = 0;
    while ((got = ::read(pipe_ends[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    ::close(pipe_ends[0]);
    if (got == 1) std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("cannot wait for the change");
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The base folder as prepared, its lock file kept.
void fresh_base(const ChangeFolders& folders, const Scenario& scenario) {
    for (const auto& entry : fs::directory_iterator(folders.base))
        if (entry.path().filename() != data_folder_lock_name) fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(folders.prepared))
        if (entry.path().filename() != data_folder_lock_name)
            fs::copy(entry.path(), folders.base / entry.path().filename(), fs::copy_options::recursive);
    scenario.ready(folders.base);
}

// How long the change takes when nothing kills it: the median of a few
// runs.
microseconds unkilled_duration(const ChangeFolders& folders, const FolderLock& base, const Scenario& scenario) {
    constexpr std::size_t runs = 5;
    std::vector<microseconds> durations;
    for (std::size_t run = 0; run < runs; ++run) {
        fresh_base(folders, scenario);
        HeadlessDriver driver = driver_over(base);
        enter_account(driver);
        const auto begun = std::chrono::steady_clock::now();
        scenario.change(driver);
        durations.push_back(std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - begun));
    }
    std::sort(durations.begin(), durations.end());
    return durations[runs / 2];
}

void print_figures(const Scenario& scenario, std::size_t kills, microseconds window, microseconds duration,
                   const LoopFigures& figures) {
    std::cout << scenario.name << ": " << kills << " kills, each 0 to " << window.count()
              << " us after the change began (unkilled it takes " << duration.count()
              << " us)\nkills by what they left before the next start:\n";
    for (const auto& [phase, count] : figures.kills_by_phase) std::cout << "  " << phase << ": " << count << '\n';
    if (scenario.runs_again)
        std::cout << "changes the list had not taken, run again after the start: " << figures.retries << '\n';
    std::cout << "faults after the next start: " << figures.faults << '\n';
}

std::size_t run_loop(const AccountChangePlan& plan, const ChangeFolders& folders, const FolderLock& base,
                     const Scenario& scenario) {
    const microseconds duration = unkilled_duration(folders, base, scenario);
    // Most kills fall inside the change, the rest just after it.
    const microseconds window = duration + duration / 2 + microseconds(100);
    std::mt19937_64 random(plan.seed);
    std::uniform_int_distribution<std::int64_t> delay(0, window.count());
    LoopFigures figures;
    for (std::size_t kill = 1; kill <= plan.kills; ++kill) {
        fresh_base(folders, scenario);
        if (!kill_during_change(base, scenario, microseconds(delay(random)))) {
            add_fault(figures, kill, "the change ended by itself; see its message");
            continue;
        }
        try {
            ++figures.kills_by_phase[scenario.phase(folders.base)];
            scenario.check(base, figures);
        } catch (const std::exception& error) {
            add_fault(figures, kill, error.what());
        }
    }
    print_figures(scenario, plan.kills, window, duration, figures);
    return figures.faults;
}

void require(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
}

void start_program(const FolderLock& base) {
    HeadlessDriver driver = driver_over(base);
    expect_answer(driver, "root_set", "", "set");
    expect_answer(driver, "initial_startup_profile", "", "set");
}

// Nothing in the data folder but the list and the account folders named.
void require_only_accounts(const fs::path& base, std::vector<std::string> accounts) {
    require(names_in(base / "dat") == std::vector<std::string>{"accounts", "index.json"},
            "the data folder holds more than the list and the accounts");
    std::sort(accounts.begin(), accounts.end());
    for (const std::string& name : names_in(base / "dat" / "accounts"))
        require(std::binary_search(accounts.begin(), accounts.end(), name), "an account folder " + name);
}

// The erase of a profile listed twice: the first entry goes and all data.
Scenario erase_scenario(const Contents& prepared) {
    const auto ready = [](const fs::path& base) {
        const Json entry = {{"name", "Ada"}, {"image", ""}, {"id", account_id}};
        write_whole_file(profile_list(base), compact(Json{{"accounts", Json::array({entry, entry})}}));
    };
    const auto change = [](HeadlessDriver& driver) { expect_answer(driver, "erase", "", "success"); };
    const auto phase = [](const fs::path& base) -> std::string {
        const fs::path account = account_folder(base, account_id);
        const bool marked = fs::exists(account / "dat.removed");
        const bool data = fs::exists(account / "dat");
        const bool list_changed = listed_ids(base).size() == 1;
        if (marked && !fs::is_empty(account / "dat.removed")) return "data in the removal mark";
        if (marked)
            return !list_changed ? "removal mark made, list as before"
                   : data        ? "list replaced, data in place"
                                 : "removal mark emptied";
        return list_changed ? "erase ended" : "erase not begun on disk";
    };
    const auto check = [prepared](const FolderLock& lock, LoopFigures&) {
        start_program(lock);
        const fs::path& base = lock->folder();
        const Contents account = contents_of(account_folder(base, account_id));
        const bool kept = account == prepared;
        require(kept || account == root_only,
                "the profile is neither whole nor gone: " + first_difference(prepared, account));
        const std::size_t listed = listed_ids(base).size();
        require(listed == 1 || (listed == 2 && kept), "the list holds " + std::to_string(listed) + " entries");
        require_only_accounts(base, {account_id});
        HeadlessDriver driver = driver_over(lock);
        enter_account(driver);
        expect_answer(driver, "initial_startup", "", kept ? "old" : "new");
    };
    return {"erase of a profile listed twice", ready, change, phase, check, false};
}

// The import of another account's archive: the profile moves over to the
// other account folder with the archive's settings and its back-ups.
Scenario import_scenario(const ChangeFolders& folders, const Contents& prepared) {
    Contents moved = prepared;
    moved["dat/settings/" + std::string(profile_file_name)] = other_profile(folders.prepared);
    const fs::path archive = folders.archive;
    const auto change = [archive](HeadlessDriver& driver) {
        const std::string answer = import_answer(driver, archive);
        if (answer != "\"success\"") throw std::runtime_error("the import gave " + answer);
    };
    const auto phase = [](const fs::path& base) -> std::string {
        const fs::path mark = account_folder(base, other_account_id) / ".import";
        const bool list_changed = listed_ids(base) == std::vector<std::string>{other_account_id};
        if (list_changed) return fs::exists(mark) ? "list changed, move mark left" : "import ended";
        if (fs::exists(mark / "move.json")) return "move recorded, list as before";
        if (fs::exists(mark)) return "gathering in the move mark";
        return fs::exists(account_folder(base, account_id) / "dat" / "temp") ? "unpack area only"
                                                                             : "import not begun on disk";
    };
    const auto check = [prepared, moved, archive](const FolderLock& lock, LoopFigures& figures) {
        start_program(lock);
        const fs::path& base = lock->folder();
        require_only_accounts(base, {account_id, other_account_id});
        const Contents other = contents_of(account_folder(base, other_account_id));
        if (listed_ids(base) == std::vector<std::string>{account_id}) {
            const Contents account = contents_of(account_folder(base, account_id));
            require(account == prepared, "the listed account is not whole: " + first_difference(prepared, account));
            if (!other.empty()) throw std::runtime_error("the unlisted account holds " + other.begin()->first);
            ++figures.retries;
            HeadlessDriver driver = driver_over(lock);
            enter_account(driver);
            const std::string answer = import_answer(driver, archive);
            require(answer == "\"success\"", "the import run again gave " + answer);
        }
        require(listed_ids(base) == std::vector<std::string>{other_account_id}, "the list names neither account");
        const Contents now = contents_of(account_folder(base, other_account_id));
        require(now == moved, "the moved account is not whole: " + first_difference(moved, now));
        require(contents_of(account_folder(base, account_id)) == root_only, "the account left holds data");
    };
    return {"import of another account", [](const fs::path&) {}, change, phase, check, true};
}

}  // namespace

std::size_t run_account_change_loops(const AccountChangePlan& plan) {
    const ChangeFolders folders(plan.folder);
    prepare_account_with_backups(lock_new_folder(folders.prepared), plan.large_entries);
    write_other_archive(folders);
    const Contents prepared = contents_of(account_folder(folders.prepared, account_id));
    const FolderLock base = lock_new_folder(folders.base);
    return run_loop(plan, folders, base, erase_scenario(prepared)) +
           run_loop(plan, folders, base, import_scenario(folders, prepared));
}

}  // namespace tq::kill_loop

// Runs the built programs as a person or a desktop would, each as its
// own process under the virtual display: the program (and a build of it
// whose page copies a text at once), its launcher and the headless driver.
// Every child gets its own home, data and cache folders.
#include "core/files.hpp"
#include "support/account_fixture.hpp"
#include "support/child_program.hpp"
#include "support/command_output.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tq::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string program = TQ_PROGRAM;
const std::string clipboard_program = TQ_CLIPBOARD_PROGRAM;
const std::string driver = TQ_DRIVER_PROGRAM;
const std::string kill_loop = TQ_KILL_LOOP_PROGRAM;
// The launcher of the source tree: no program lies beside it.
const std::string launcher = TQ_LAUNCHER;
const std::string version = TQ_VERSION;
const std::string copied_text = "pending wipe";

// A person's folders, all inside one temporary folder: home, the XDG
// folders and a start folder, "start", for the program.
class Person {
public:
    Person() {
        for (const char* folder : {"home", "data", "cache", "config", "start"})
            fs::create_directory(root_.path() / folder);
    }
    [[nodiscard]] const fs::path& root() const { return root_.path(); }
    [[nodiscard]] fs::path start() const { return root() / "start"; }
    // The launcher's data folder.
    [[nodiscard]] fs::path data_folder() const { return root() / "data" / "tarvolin-quellars"; }
    [[nodiscard]] ChildSetting in(const fs::path& folder) const {
        return ChildSetting{.folder = folder,
                            .set = {"HOME=" + (root() / "home").string(), "XDG_DATA_HOME=" + (root() / "data").string(),
                                    "XDG_CACHE_HOME=" + (root() / "cache").string(),
                                    "XDG_CONFIG_HOME=" + (root() / "config").string()}};
    }

private:
    TempFolder root_;
};

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The windows a process shows on the virtual display, as xdotool lists them.
std::vector<std::string> shown_windows(pid_t pid) {
    std::vector<std::string> windows;
    std::istringstream listed(
        command_output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    for (std::string window; std::getline(listed, window);) windows.push_back(window);
    return windows;
}

bool shows_a_window(pid_t pid) { return !shown_windows(pid).empty(); }

std::string clipboard_text() { return command_output("timeout 2 xclip -o -selection clipboard 2>/dev/null"); }

// The value of a key of the desktop entry's group.
std::string desktop_entry_value(const std::string& key) {
    std::ifstream entry(TQ_DESKTOP_ENTRY);
    for (std::string line; std::getline(entry, line);)
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return "";
}

// --- The command line: told or refused before anything starts. -------------

struct CommandLineCase {
    const char* name;
    // The program run, then its arguments.
    std::vector<std::string> command;
    int status;
    // The output's first line, and the error output whole.
    std::string output;
    std::string errors;
};

void PrintTo(const CommandLineCase& row, std::ostream* out) { *out << row.name; }

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, IsAnsweredBeforeAnyWindowOrDataFolder) {
    const CommandLineCase& row = GetParam();
    const Person person;

    const ChildRun run = run_child(row.command, person.in(person.start()));

    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(first_line(run.output), row.output);
    EXPECT_EQ(run.errors, row.errors);
    EXPECT_TRUE(fs::is_empty(person.start()));
    EXPECT_FALSE(fs::exists(person.data_folder()));
}

const std::string program_usage = "Usage: tarvolin-quellars [--help | --version]";
const std::string launcher_usage = "Usage: tarvolin-quellars-launch [--help | --version] [PROGRAM]";

const std::string driver_usage = "Usage: tarvolin-quellars-driver [--concurrent] [--drives DIR] [--clipboard FILE]";
const std::string kill_loop_usage =
    "usage: tarvolin-quellars-kill-loop [--scenario writes|drive-key-change] [--iterations N] "
    "[--max-delay-ms N] [--large-entries N] [--change-kills N] [--seed N] [--folder DIR]";

// Run under the virtual display: none of them opens a window.
INSTANTIATE_TEST_SUITE_P(
    EveryProgram, CommandLine,
    ::testing::Values(
        CommandLineCase{"help", {program, "--help"}, 0, program_usage, ""},
        CommandLineCase{"version", {program, "--version"}, 0, "tarvolin-quellars " + version, ""},
        CommandLineCase{"help_before_version", {program, "--version", "--help"}, 0, program_usage, ""},
        CommandLineCase{
            "unknown", {program, "--bogus"}, 2, "", "tarvolin-quellars: unknown option '--bogus' (see --help)\n"},
        CommandLineCase{
            "short_unknown", {program, "-x"}, 2, "", "tarvolin-quellars: unknown option '-x' (see --help)\n"},
        CommandLineCase{"unknown_after_help",
                        {program, "--help", "--bogus"},
                        2,
                        "",
                        "tarvolin-quellars: unknown option '--bogus' (see --help)\n"},
        CommandLineCase{"argument",
                        {program, "file.txt"},
                        2,
                        "",
                        "tarvolin-quellars: unexpected argument 'file.txt' (see --help)\n"},
        CommandLineCase{"launcher_help", {launcher, "--help", program}, 0, launcher_usage, ""},
        CommandLineCase{
            "launcher_version", {launcher, "--version", program}, 0, "tarvolin-quellars-launch " + version, ""},
        CommandLineCase{
            "launcher_version_without_program", {launcher, "--version"}, 0, "tarvolin-quellars-launch " + version, ""},
        CommandLineCase{"launcher_unknown",
                        {launcher, "--bogus", program},
                        2,
                        "",
                        "tarvolin-quellars-launch: unknown option '--bogus' (see --help)\n"},
        CommandLineCase{"launcher_two_programs",
                        {launcher, "one", "two"},
                        2,
                        "",
                        "tarvolin-quellars-launch: unexpected argument 'two' (see --help)\n"},
        CommandLineCase{"driver_help", {driver, "--help"}, 0, driver_usage, ""},
        CommandLineCase{"kill_loop_help", {kill_loop, "--help"}, 0, kill_loop_usage, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Start-up failures a person sees. ---------------------------------------

TEST(StartFailure, WithoutADisplayTheLineNamesWhatIsMissing) {
    const Person person;
    struct Case {
        std::vector<std::string> set;
        std::string line;
    };
    const Case cases[] = {
        {{}, "tarvolin-quellars: cannot open a display: neither WAYLAND_DISPLAY nor DISPLAY is set\n"},
        {{"DISPLAY=:4711"}, "tarvolin-quellars: cannot open the display :4711\n"},
    };
    for (const Case& row : cases) {
        ChildSetting setting = person.in(person.start());
        setting.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
        setting.set.insert(setting.set.end(), row.set.begin(), row.set.end());
        const ChildRun run = run_child({program}, setting);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, row.line);
        EXPECT_TRUE(fs::is_empty(person.start()));
    }
}

// Root may enter and write any folder; without the capabilities that let
// it, a closed folder or file is as closed to it as to anyone.
std::vector<std::string> without_override(const std::vector<std::string>& command) {
    if (::geteuid() != 0) return command;
    std::vector<std::string> limited = {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"};
    limited.insert(limited.end(), command.begin(), command.end());
    return limited;
}

// A folder the person cannot reach, as the program meets it.
struct UnusableFolderCase {
    const char* name;
    // Readies the start folder; the program then runs in it.
    std::function<void(const fs::path& start)> prepare;
    // Runs the program through a shell that first takes away the start
    // folder's permissions: no one could start it there otherwise.
    bool closed_by_shell;
    // The failure line, where START stands for the start folder.
    std::string line;
};

void PrintTo(const UnusableFolderCase& row, std::ostream* out) { *out << row.name; }

class UnusableFolder : public ::testing::TestWithParam<UnusableFolderCase> {};

std::string with_start(std::string line, const fs::path& start) {
    return line.replace(line.find("START"), 5, start.string());
}

TEST_P(UnusableFolder, StopsTheStartWithALineAndADialogOfTheProgramsClass) {
    const UnusableFolderCase& row = GetParam();
    const Person person;
    row.prepare(person.start());
    const std::vector<std::string> before = folder_names(person.start());
    const std::vector<std::string> command =
        row.closed_by_shell ? std::vector<std::string>{"/bin/sh", "-c", "chmod 0 . && exec \"$0\"", program}
                            : std::vector<std::string>{program};
    ChildProgram started(without_override(command), person.in(person.start()));

    const bool dialog = eventually([&] { return shows_a_window(started.pid()); });
    const auto windows = shown_windows(started.pid());
    const std::string window = windows.empty() ? "0" : windows.front();
    const std::string title = command_output("xdotool getwindowname " + window + " 2>/dev/null");
    const std::string wm_class = command_output("xprop -id " + window + " WM_CLASS 2>/dev/null");
    started.send(SIGTERM);
    const auto status = started.wait(10s);
    fs::permissions(person.start(), fs::perms::owner_all);

    EXPECT_TRUE(dialog);
    EXPECT_EQ(title, "Tarvolin Quellars\n");
    EXPECT_EQ(wm_class, "WM_CLASS(STRING) = \"tarvolin-quellars\", \"tarvolin-quellars\"\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(started.errors(), "tarvolin-quellars: " + with_start(row.line, person.start()) + "\n");
    EXPECT_EQ(folder_names(person.start()), before);
}

void close_to_writing(const fs::path& start) { fs::permissions(start, fs::perms::owner_read | fs::perms::owner_exec); }

// As another person's lock file would be.
void leave_a_closed_lock_file(const fs::path& start) {
    write_whole_file(start / ".tarvolin-quellars.lock", "");
    fs::permissions(start / ".tarvolin-quellars.lock", fs::perms::none);
}

INSTANTIATE_TEST_SUITE_P(
    StartFolder, UnusableFolder,
    ::testing::Values(UnusableFolderCase{"unwritable", close_to_writing, false,
                                         "cannot write the data folder START: Permission denied"},
                      UnusableFolderCase{"closed", [](const fs::path&) {}, true,
                                         "cannot enter the start folder START: Permission denied"},
                      UnusableFolderCase{"closed_lock_file", leave_a_closed_lock_file, false,
                                         "cannot open the lock file START/.tarvolin-quellars.lock: Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

// The launcher's dialog is another program's window (xmessage here).
std::string dialog_titled(const std::string& title) {
    return first_line(command_output("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null"));
}

TEST(StartFailure, TheLauncherNamesTheFolderItCannotMakeAndShowsItWhereThereIsADisplay) {
    const Person person;
    write_whole_file(person.root() / "file", "");
    const fs::path below_a_file = person.root() / "file" / "below";
    for (const bool display : {false, true}) {
        ChildSetting setting = person.in(person.start());
        setting.set.push_back("XDG_DATA_HOME=" + below_a_file.string());
        if (!display) setting.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
        ChildProgram started({launcher, program}, setting);
        if (display) {
            EXPECT_TRUE(eventually([] { return !dialog_titled("Tarvolin Quellars").empty(); }));
            (void)command_output("xdotool windowkill " + dialog_titled("Tarvolin Quellars"));
        }

        EXPECT_EQ(started.wait(30s), 1);
        EXPECT_EQ(started.errors(),
                  "tarvolin-quellars-launch: cannot make the folder " + below_a_file.string() + ": Not a directory\n");
    }
}

// --- The launcher, named by any path. --------------------------------------

// A launcher started by a relative path, in a tree as an install or a
// checkout lays it out: bin/ holds the launcher and the program beside it,
// scripts/ the launcher alone, build/ the program alone.
struct LauncherPathCase {
    const char* name;
    // Where in the tree it starts, and the command as typed there.
    const char* folder;
    std::vector<std::string> command;
};

void PrintTo(const LauncherPathCase& row, std::ostream* out) { *out << row.name; }

class LauncherPath : public ::testing::TestWithParam<LauncherPathCase> {};

fs::path tree_of_links(const fs::path& root) {
    const fs::path tree = root / "tree";
    for (const char* folder : {"bin", "scripts", "build"}) fs::create_directories(tree / folder);
    for (const char* folder : {"bin", "scripts"})
        fs::create_symlink(launcher, tree / folder / "tarvolin-quellars-launch");
    for (const char* folder : {"bin", "build"}) fs::create_symlink(program, tree / folder / "tarvolin-quellars");
    return tree;
}

TEST_P(LauncherPath, StartsTheProgramInTheDataFolder) {
    const LauncherPathCase& row = GetParam();
    const Person person;
    const fs::path tree = tree_of_links(person.root());
    ChildProgram started(row.command, person.in(tree / row.folder));

    const bool window = eventually([&] { return shows_a_window(started.pid()); });
    started.send(SIGTERM);

    EXPECT_TRUE(window);
    EXPECT_EQ(started.wait(30s), 0);
    EXPECT_EQ(started.errors(), "");
    EXPECT_TRUE(fs::exists(person.data_folder() / ".tarvolin-quellars.lock"));
}

INSTANTIATE_TEST_SUITE_P(
    Relative, LauncherPath,
    ::testing::Values(
        LauncherPathCase{"in_its_folder", "bin", {"./tarvolin-quellars-launch"}},
        LauncherPathCase{"from_above", ".", {"bin/tarvolin-quellars-launch"}},
        LauncherPathCase{"program_given", ".", {"scripts/tarvolin-quellars-launch", "build/tarvolin-quellars"}},
        LauncherPathCase{
            "program_given_from_beside", "scripts", {"./tarvolin-quellars-launch", "../build/tarvolin-quellars"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The window as a desktop sees it. ---------------------------------------

TEST(Program, ItsWindowsClassIsTheOneTheDesktopEntryNames) {
    const Person person;
    ChildProgram started({launcher, program}, person.in(person.start()));

    ASSERT_TRUE(eventually([&] { return shows_a_window(started.pid()); }));
    const std::string wm_class = command_output("xprop -id " + shown_windows(started.pid()).front() + " WM_CLASS");
    started.send(SIGTERM);
    EXPECT_EQ(started.wait(30s), 0);

    const std::string wm_class_name = desktop_entry_value("StartupWMClass");
    EXPECT_EQ(wm_class, "WM_CLASS(STRING) = \"" + wm_class_name + "\", \"" + wm_class_name + "\"\n");
}

TEST(Program, EveryFileItAndItsWebViewMakeIsPrivateWhateverTheUmask) {
    const Person person;
    ChildSetting setting = person.in(person.start());
    setting.umask = 022;
    ChildProgram started({launcher, program}, setting);

    ASSERT_TRUE(eventually([&] { return shows_a_window(started.pid()); }));
    // The web view makes its storage in the data folder once its page has
    // loaded, and its cache beside the user's other caches.
    EXPECT_TRUE(eventually([&] { return fs::exists(person.data_folder() / "storage"); }, 10s));
    started.send(SIGTERM);
    EXPECT_EQ(started.wait(30s), 0);

    EXPECT_TRUE(fs::exists(person.data_folder() / ".tarvolin-quellars.lock"));
    EXPECT_TRUE(fs::exists(person.root() / "cache" / "tarvolin-quellars"));
    const auto others = fs::perms::group_all | fs::perms::others_all;
    for (const auto& entry : fs::recursive_directory_iterator(person.root())) {
        // The person's own folders were made by the test.
        if (entry.is_symlink() || entry.path().parent_path() == person.root()) continue;
        EXPECT_EQ(fs::symlink_status(entry.path()).permissions() & others, fs::perms::none) << entry.path();
    }
}

// The hex SHA-256 of a text, as sha256sum gives it.
std::string sha256_of(const std::string& text) {
    return command_output("printf %s '" + text + "' | sha256sum").substr(0, 64);
}

TEST(Program, KeepsItsWebStorageInTheDataFolderItRunsOnAndItsCacheInAFolderNamedForIt) {
    const Person person;
    ChildProgram started({program}, person.in(person.start()));

    ASSERT_TRUE(eventually([&] { return shows_a_window(started.pid()); }));
    const bool stored = eventually([&] { return fs::exists(person.start() / "storage"); }, 10s);
    started.send(SIGTERM);
    EXPECT_EQ(started.wait(30s), 0);

    EXPECT_TRUE(stored);
    EXPECT_EQ(folder_names(person.root() / "data"), std::vector<std::string>{});
    EXPECT_EQ(folder_names(person.root() / "cache" / "tarvolin-quellars"),
              std::vector<std::string>{sha256_of(person.start().string())});
}

// The processes a program runs: itself and those it started (the web engine
// runs pages and network in processes of their own).
std::vector<pid_t> process_tree(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> parents;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...; the name may hold spaces and brackets.
        std::istringstream after_name(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        after_name >> state >> parent;
        parents.emplace_back(std::stoi(line), parent);
    }
    std::vector<pid_t> tree = {root};
    for (std::size_t index = 0; index < tree.size(); ++index)
        for (const auto& [pid, parent] : parents)
            if (parent == tree[index]) tree.push_back(pid);
    return tree;
}

// The local addresses (hex, as the kernel lists them) of the TCP sockets
// that the process or those it started listen on.
std::vector<std::string> listening_addresses(pid_t root) {
    std::vector<std::string> inodes;
    for (const pid_t pid : process_tree(root)) {
        std::error_code error;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            const std::string target = fs::read_symlink(fd.path(), error).string();
            if (target.starts_with("socket:[")) inodes.push_back(target.substr(8, target.size() - 9));
        }
    }
    std::vector<std::string> listening;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream sockets(table);
        std::string line;
        std::getline(sockets, line);
        while (std::getline(sockets, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const bool listens = state == "0A";
            if (listens && std::ranges::find(inodes, inode) != inodes.end()) listening.push_back(local);
        }
    }
    return listening;
}

// A port nothing listens on just now.
int free_port() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

class PageOpeningVariable : public ::testing::TestWithParam<const char*> {};

TEST_P(PageOpeningVariable, LeavesNoSocketListeningToThePage) {
    const Person person;
    ChildSetting setting = person.in(person.start());
    setting.set.push_back(std::string(GetParam()) + "=127.0.0.1:" + std::to_string(free_port()));
    ChildProgram started({program}, setting);

    ASSERT_TRUE(eventually([&] { return shows_a_window(started.pid()); }));
    // The engine has started once it runs its page in a process of its own.
    EXPECT_TRUE(eventually([&] { return process_tree(started.pid()).size() > 1; }, 10s));
    const std::vector<std::string> listening = listening_addresses(started.pid());
    started.send(SIGTERM);

    EXPECT_EQ(started.wait(30s), 0);
    EXPECT_EQ(listening, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(RemoteInspectors, PageOpeningVariable,
                         ::testing::Values("WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"),
                         [](const auto& info) { return std::string(info.param); });

// --- Signals end the program as closing its window does. --------------------

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, WipesAPendingCopyAndEndsWithStatusZero) {
    const Person person;
    ChildProgram started({clipboard_program}, person.in(person.start()));
    ASSERT_TRUE(eventually([] { return clipboard_text() == copied_text; }));

    started.send(GetParam());
    const auto status = started.wait(30s);

    EXPECT_EQ(status, 0) << started.errors();
    EXPECT_EQ(clipboard_text(), "");
}

INSTANTIATE_TEST_SUITE_P(TermIntHup, EndingSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// --- One process per data folder. -------------------------------------------

// Where a second process starts on the data folder "start": the folder
// itself, or a checkout below it that holds the dev marker.
fs::path second_start(const Person& person, bool through_dev_marker) {
    if (!through_dev_marker) return person.start();
    const fs::path checkout = person.start() / "checkout";
    fs::create_directory(checkout);
    write_whole_file(checkout / "the-tarvolin-root-dev.key", "");
    return checkout;
}

class SecondStart : public ::testing::TestWithParam<bool> {};

TEST_P(SecondStart, WithoutASessionBusTheProgramStopsWithAMessage) {
    const Person person;
    ChildProgram first({program}, person.in(person.start()));
    ASSERT_TRUE(eventually([&] { return shows_a_window(first.pid()); }));

    ChildProgram second({program}, person.in(second_start(person, GetParam())));
    EXPECT_TRUE(eventually([&] { return shows_a_window(second.pid()); }));
    second.send(SIGTERM);
    EXPECT_EQ(second.wait(10s), 1);
    EXPECT_EQ(second.errors(),
              "tarvolin-quellars: the data folder " + person.start().string() + " is in use by another process\n");
    EXPECT_TRUE(first.running());
    first.send(SIGTERM);
    EXPECT_EQ(first.wait(30s), 0);
}

TEST_P(SecondStart, TheDriverStopsAtOnceBesideTheProgram) {
    const Person person;
    ChildProgram first({program}, person.in(person.start()));
    ASSERT_TRUE(eventually([&] { return shows_a_window(first.pid()); }));

    const ChildRun run = run_child({driver}, person.in(second_start(person, GetParam())));

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "tarvolin-quellars-driver: the data folder " + person.start().string() +
                              " is in use by another process\n");
    first.send(SIGTERM);
    EXPECT_EQ(first.wait(30s), 0);
}

INSTANTIATE_TEST_SUITE_P(SameOrDevMarker, SecondStart, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "through_dev_marker" : "same_folder"; });

TEST(FolderInUse, TheProgramStopsBesideADriver) {
    const Person person;
    ChildProgram first({driver}, person.in(person.start()));
    first.write_input("{\"cmd\":\"no_such\"}\n");
    ASSERT_TRUE(eventually([&] { return !first.output().empty(); }));

    ChildProgram second({program}, person.in(person.start()));
    EXPECT_TRUE(eventually([&] { return shows_a_window(second.pid()); }));
    second.send(SIGTERM);

    EXPECT_EQ(second.wait(10s), 1);
    EXPECT_EQ(second.errors(),
              "tarvolin-quellars: the data folder " + person.start().string() + " is in use by another process\n");
}

// Run on a session bus of their own (dbus-run-session).
TEST_P(SecondStart, OnASessionBusBringsTheFirstWindowBack) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
    const Person person;
    ChildProgram first({program}, person.in(person.start()));
    ASSERT_TRUE(eventually([&] { return shows_a_window(first.pid()); }));
    const std::string window = shown_windows(first.pid()).front();
    (void)command_output("xdotool windowunmap --sync " + window);
    ASSERT_FALSE(shows_a_window(first.pid()));

    const ChildRun second = run_child({program}, person.in(second_start(person, GetParam())));

    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.errors, "");
    EXPECT_TRUE(eventually([&] { return shows_a_window(first.pid()); }, 10s));
    EXPECT_EQ(shown_windows(first.pid()), std::vector<std::string>{window});
    first.send(SIGTERM);
    EXPECT_EQ(first.wait(30s), 0);
}

TEST(OnASessionBus, ProgramsOnTwoDataFoldersEachKeepTheirOwnWindow) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
    const Person person;
    const Person other;
    ChildProgram first({program}, person.in(person.start()));
    ASSERT_TRUE(eventually([&] { return shows_a_window(first.pid()); }));
    ChildProgram second({program}, other.in(other.start()));
    ASSERT_TRUE(eventually([&] { return shows_a_window(second.pid()); }));

    // Once the first has gone, a start on the second's folder still finds
    // the second's window.
    first.send(SIGTERM);
    EXPECT_EQ(first.wait(30s), 0);
    const std::string window = shown_windows(second.pid()).front();
    (void)command_output("xdotool windowunmap --sync " + window);
    const ChildRun third = run_child({program}, other.in(other.start()));

    EXPECT_EQ(third.status, 0);
    EXPECT_EQ(third.errors, "");
    EXPECT_TRUE(eventually([&] { return shows_a_window(second.pid()); }, 10s));
    second.send(SIGTERM);
    EXPECT_EQ(second.wait(30s), 0);
    EXPECT_EQ(first.errors(), "");
    EXPECT_EQ(second.errors(), "");
}

}  // namespace
}  // namespace tq::testing

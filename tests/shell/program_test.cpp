// Runs the built programs as a person or a desktop would, each as its
// own process under the virtual display: the program (and a build of it
// whose page copies a text at once), its launcher and the headless driver.
// Every child gets its own home, data and cache folders.
#include "core/files.hpp"
#include "support/child_program.hpp"
#include "support/command_output.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    bool launcher;
    std::vector<std::string> arguments;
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
    std::vector<std::string> arguments = {row.launcher ? launcher : program};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    if (row.launcher && row.arguments.size() == 1) arguments.push_back(program);

    const ChildRun run = run_child(arguments, person.in(person.start()));

    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(first_line(run.output), row.output);
    EXPECT_EQ(run.errors, row.errors);
    EXPECT_TRUE(fs::is_empty(person.start()));
    EXPECT_FALSE(fs::exists(person.data_folder()));
}

const std::string program_usage = "Usage: tarvolin-quellars [--help | --version]";
const std::string launcher_usage = "Usage: tarvolin-quellars-launch [--help | --version] [PROGRAM]";

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, CommandLine,
    ::testing::Values(
        CommandLineCase{"help", false, {"--help"}, 0, program_usage, ""},
        CommandLineCase{"version", false, {"--version"}, 0, "tarvolin-quellars " + version, ""},
        CommandLineCase{"help_before_version", false, {"--version", "--help"}, 0, program_usage, ""},
        CommandLineCase{
            "unknown", false, {"--bogus"}, 2, "", "tarvolin-quellars: unknown option '--bogus' (see --help)\n"},
        CommandLineCase{"short_unknown", false, {"-x"}, 2, "", "tarvolin-quellars: unknown option '-x' (see --help)\n"},
        CommandLineCase{"unknown_after_help",
                        false,
                        {"--help", "--bogus"},
                        2,
                        "",
                        "tarvolin-quellars: unknown option '--bogus' (see --help)\n"},
        CommandLineCase{
            "argument", false, {"file.txt"}, 2, "", "tarvolin-quellars: unexpected argument 'file.txt' (see --help)\n"},
        CommandLineCase{"launcher_help", true, {"--help"}, 0, launcher_usage, ""},
        CommandLineCase{"launcher_version", true, {"--version"}, 0, "tarvolin-quellars-launch " + version, ""},
        CommandLineCase{"launcher_unknown",
                        true,
                        {"--bogus"},
                        2,
                        "",
                        "tarvolin-quellars-launch: unknown option '--bogus' (see --help)\n"},
        CommandLineCase{"launcher_two_programs",
                        true,
                        {"one", "two"},
                        2,
                        "",
                        "tarvolin-quellars-launch: unexpected argument 'two' (see --help)\n"}),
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

// Root may write any folder; without the capability that lets it, a folder
// it cannot write is as closed to it as to anyone.
std::vector<std::string> without_override(const std::string& path) {
    if (::geteuid() != 0) return {path};
    return {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--", path};
}

TEST(StartFailure, AnUnwritableDataFolderIsShownInADialogAndStopsTheStart) {
    const Person person;
    fs::permissions(person.start(), fs::perms::owner_read | fs::perms::owner_exec);
    ChildProgram started(without_override(program), person.in(person.start()));

    const bool dialog = eventually([&] { return shows_a_window(started.pid()); });
    const auto windows = shown_windows(started.pid());
    const std::string title = windows.empty() ? "" : command_output("xdotool getwindowname " + windows.front());
    started.send(SIGTERM);
    const auto status = started.wait(10s);
    fs::permissions(person.start(), fs::perms::owner_all);

    EXPECT_TRUE(dialog);
    EXPECT_EQ(title, "Tarvolin Quellars\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(started.errors(),
              "tarvolin-quellars: cannot write the data folder " + person.start().string() + ": Permission denied\n");
    EXPECT_TRUE(fs::is_empty(person.start()));
}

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

    EXPECT_EQ(second.status, 0) << second.errors;
    EXPECT_TRUE(eventually([&] { return shows_a_window(first.pid()); }, 10s));
    EXPECT_EQ(shown_windows(first.pid()), std::vector<std::string>{window});
    first.send(SIGTERM);
    EXPECT_EQ(first.wait(30s), 0);
}

TEST(OnASessionBus, AProgramOnAnotherDataFolderOpensItsOwnWindow) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
    const Person person;
    const Person other;
    ChildProgram first({program}, person.in(person.start()));
    ASSERT_TRUE(eventually([&] { return shows_a_window(first.pid()); }));

    ChildProgram second({program}, other.in(other.start()));

    EXPECT_TRUE(eventually([&] { return shows_a_window(second.pid()); }));
    for (ChildProgram* started : {&first, &second}) {
        started->send(SIGTERM);
        EXPECT_EQ(started->wait(30s), 0);
    }
}

}  // namespace
}  // namespace tq::testing

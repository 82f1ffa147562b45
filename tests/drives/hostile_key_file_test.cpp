// What a stranger's stick may hold in place of a key file, against every
// command that reads or writes key files, through the headless driver:
// each answers at once, holds no more than a little memory, and changes
// nothing on the stick or elsewhere but the key file it writes by design.
#include "core/files.hpp"
#include "drive_fixture.hpp"
#include "drives/key_file.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"
#include "support/tree_snapshot.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <tuple>

namespace tq {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::account_id;
using testing::key_entry;

const std::string found_key = "the key on the stick";

std::string key_file_text(const std::string& padding = "") {
    return compact(Json{{"accounts", Json::array({key_entry(account_id, found_key)})}, {"padding", padding}});
}

void make_fifo(const fs::path& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw fs::filesystem_error("mkfifo", path, std::error_code());
}

// A stick's root with something planted in it, and a folder off the stick
// that a planted link may lead to; the key file is read as the account's
// own unless the stick is refused.
struct HostileStick {
    const char* name;
    std::function<void(const fs::path& root, const fs::path& elsewhere)> plant;
    bool key_file_refused;
};

void PrintTo(const HostileStick& stick, std::ostream* os) { *os << stick.name; }

// A replacement left behind on the stick that would put a stranger's file
// in place of the user's own.
void plant_rename_list(const fs::path& root) {
    write_whole_file(root / "notes.txt", "the user's own notes");
    write_whole_file(root / "notes.txt.tmp-planted", "a stranger's notes");
    write_whole_file(root / replacement_list_name, R"([["notes.txt.tmp-planted","notes.txt"]])");
}

const HostileStick hostile_sticks[] = {
    {"KeyFileIsAFifo", [](const fs::path& root, const fs::path&) { make_fifo(root / key_file_suffix); }, true},
    {"KeyFileLinksToTheZeroDevice",
     [](const fs::path& root, const fs::path&) { fs::create_symlink("/dev/zero", root / key_file_suffix); }, true},
    {"KeyFileLinksToAFileElsewhere",
     [](const fs::path& root, const fs::path& elsewhere) {
         write_whole_file(elsewhere / "keys.json", key_file_text());
         fs::create_symlink(elsewhere / "keys.json", root / key_file_suffix);
     },
     true},
    {"KeyFileBeyondOneMebibyte",
     [](const fs::path& root, const fs::path&) {
         write_whole_file(root / key_file_suffix, key_file_text(std::string(1024 * 1024, 'p')));
     },
     true},
    {"LeftoverRenameList",
     [](const fs::path& root, const fs::path&) {
         write_whole_file(root / key_file_suffix, key_file_text());
         plant_rename_list(root);
     },
     false},
    {"RenameListIsAFifo",
     [](const fs::path& root, const fs::path&) {
         write_whole_file(root / key_file_suffix, key_file_text());
         make_fifo(root / replacement_list_name);
     },
     false},
};

// A command on the stick "A", drive D:, which the profile names as the
// drive of the last login. The fixture's profile is no login's, so the
// login ends without an answer after its lookup. A lookup that finds the
// key records the drive, rewriting the profile.
struct DriveCommand {
    const char* name;
    std::string data;
    std::string answer_when_read;
    bool writes_key_file;
    bool records_drive;
};

void PrintTo(const DriveCommand& command, std::ostream* os) { *os << command.name; }

const DriveCommand drive_commands[] = {
    {"usb_str_scan", "settings", testing::answer(found_key), false, true},
    {"usb_str_setup", R"({"selected":["D:A"]})", testing::answer("success"), true, false},
    {"usb_str_clone", R"({"selected":["D:A"]})", testing::answer("success"), true, false},
    {"pass_gen_one", R"({"folder":"settings","pass":["AAAA"]})", testing::no_answer, false, true},
};

// Opens every FIFO in the folder for writing once, which frees a reader
// stuck opening it.
void release_fifos(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_fifo()) continue;
        const int fd = ::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
}

long peak_resident_kib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class HostileKeyFiles : public ::testing::TestWithParam<std::tuple<HostileStick, DriveCommand>> {
protected:
    HostileKeyFiles() {
        drives.plug("A");
        drives.write_profile("settings", profile_as_written);
    }

    [[nodiscard]] fs::path root() const { return drives.key_file("A").parent_path(); }

    // The command's driver line. One that has not answered in time fails
    // the test, and is then freed from any FIFO it waits on.
    [[nodiscard]] std::string call_in_time(const DriveCommand& command) {
        auto call = std::async(std::launch::async, [&] { return drives.call(command.name, command.data); });
        if (call.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << command.name << " did not answer in time";
            while (call.wait_for(10ms) != std::future_status::ready) release_fifos(root());
        }
        return call.get();
    }

    // Not compact, so that a rewrite shows.
    const std::string profile_as_written = R"({"id": "x", "hardware_key": 1, "usb_path": "D:", "usb_label": "A"})";
    testing::DriveFixture drives;
    testing::TempFolder elsewhere;
};

TEST_P(HostileKeyFiles, AnswerAtOnceAndTouchNothingButTheKeyFileTheyWrite) {
    const auto& [stick, command] = GetParam();
    stick.plant(root(), elsewhere.path());
    const auto on_stick = testing::tree_snapshot(root());
    const auto off_stick = testing::tree_snapshot(elsewhere.path());
    const long peak_before = peak_resident_kib();

    const std::string line = call_in_time(command);

    EXPECT_EQ(line, stick.key_file_refused ? testing::no_answer : command.answer_when_read);
    EXPECT_LT(peak_resident_kib() - peak_before, 64 * 1024) << "KiB more at the peak";
    const bool key_file_written = command.writes_key_file && !stick.key_file_refused;
    const std::string key_file_name(key_file_suffix);
    if (key_file_written)
        EXPECT_EQ(testing::without(testing::tree_snapshot(root()), key_file_name),
                  testing::without(on_stick, key_file_name));
    else
        EXPECT_EQ(testing::tree_snapshot(root()), on_stick);
    EXPECT_EQ(testing::tree_snapshot(elsewhere.path()), off_stick);
    const bool drive_recorded = command.records_drive && !stick.key_file_refused;
    EXPECT_EQ(drives.read_profile("settings"),
              drive_recorded ? compact(read_json_text(profile_as_written)) : profile_as_written);
}

INSTANTIATE_TEST_SUITE_P(Drives, HostileKeyFiles,
                         ::testing::Combine(::testing::ValuesIn(hostile_sticks), ::testing::ValuesIn(drive_commands)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace tq

// Drive letters follow the listing order, so a drive pulled from the list
// gives its letter to the next one. Through the headless driver, with a
// drive pulled between the calls: a call that names a drive acts only on
// the drive the user picked, and otherwise answers as for a missing drive
// with nothing written.
#include "core/files.hpp"
#include "drive_fixture.hpp"
#include "support/account_fixture.hpp"
#include "support/tree_snapshot.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

using testing::account_id;
using testing::answer;
using testing::key_entry;

const std::string id_m = std::string(64, 'd');
const std::string id_o = std::string(64, 'e');

std::string selection(const Json& lines) { return compact(Json{{"selected", lines}}); }

Json key_file_of(const Json& entry) { return Json{{"accounts", Json::array({entry})}}; }

// The user's key on KEY, the drive of the last login, between a data drive
// listed first and two sticks holding other accounts' keys.
class DriveLetterShift : public ::testing::Test {
protected:
    DriveLetterShift() {
        for (const char* label : {"DATA", "KEY", "MYSTICK", "OTHER"}) drives.plug(label);
        drives.write_key_file("KEY", compact(key_file_of(key_entry(account_id, "k"))));
        drives.write_key_file("MYSTICK", compact(key_file_of(key_entry(id_m, "m"))));
        drives.write_key_file("OTHER", compact(key_file_of(key_entry(id_o, "o"))));
    }

    [[nodiscard]] testing::TreeSnapshot on_drives() const {
        return testing::tree_snapshot(drives.key_file("KEY").parent_path().parent_path());
    }

    testing::DriveFixture drives;
};

TEST_F(DriveLetterShift, ALineOrDrivePathWhoseLetterAnotherDriveTookWritesNothing) {
    ASSERT_EQ(drives.call("usb_str_regscan", ""), answer(R"(["D:DATA","E:KEY","F:MYSTICK","G:OTHER"])"));
    ASSERT_EQ(drives.call("usb_str_scan", "settings"), answer("k"));
    EXPECT_EQ(drives.read_profile("settings"), R"({"id":"x","hardware_key":1,"usb_path":"E:","usb_label":"KEY"})");
    drives.unplug("DATA");
    const auto before = on_drives();

    // The user picked MYSTICK, now E:; F: is OTHER.
    EXPECT_EQ(drives.call("usb_str_setup", selection({"F:MYSTICK"})), answer("fail"));
    EXPECT_EQ(drives.call("usb_str_setup", selection({"F:"})), answer("fail"));
    // The last login's KEY is now D:, and MYSTICK's key file at E: is no
    // source of this account's keys.
    EXPECT_EQ(drives.call("usb_str_clone", selection({"E:MYSTICK"})), testing::no_answer);
    EXPECT_EQ(on_drives(), before);

    ASSERT_EQ(drives.call("usb_str_scan", "settings"), answer("k"));
    EXPECT_EQ(drives.call("usb_str_clone", selection({"F:MYSTICK"})), answer("fail"));
    EXPECT_EQ(on_drives(), before);

    ASSERT_EQ(drives.call("usb_str_regscan", ""), answer(R"(["D:KEY","E:MYSTICK","F:OTHER"])"));
    EXPECT_EQ(drives.call("usb_str_clone", selection({"E:MYSTICK"})), answer("success"));
    EXPECT_EQ(drives.key_entries("MYSTICK"), Json::array({key_entry(id_m, "m"), key_entry(account_id, "k")}));
    EXPECT_EQ(drives.call("usb_str_setup", selection({"e:MYSTICK"})), answer("success"));
    EXPECT_EQ(drives.key_entries("MYSTICK").size(), 2u);
    EXPECT_EQ(drives.read_key_file("OTHER"), compact(key_file_of(key_entry(id_o, "o"))));
}

}  // namespace
}  // namespace tq

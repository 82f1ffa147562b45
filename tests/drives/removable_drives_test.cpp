/*
 * Tests cleaned_listing_lines, which turns a drive listing's text output into "letter:label"
 * lines, and usb_str_regscan, which answers those lines as a JSON array or "fail". Listings come
 * from hand-written strings, from drive_table rendering RemovableVolume rows, from a DriveFixture
 * plugging and unplugging drives, and from the system services of the machine.
 */
#include "drives/removable_drives.hpp"

#include "core/failure.hpp"
#include "drive_fixture.hpp"
#include "platform/drive_listing.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

// A listing's raw output and the lines expected from it.
struct CleaningCase {
    std::string output;
    std::vector<std::string> lines;
};

// The first line is always taken as a header and dropped, even when it is empty or a drive:
// "E:\nF:\n" keeps only "F:". Blanks and carriage returns are removed, lines left empty are
// dropped, and tabs and duplicate drives are kept.
TEST(ListingCleaning, KeepsTheDriveLinesWithoutBlanksOrCarriageReturns) {
    const CleaningCase cases[] = {
        {"", {}},
        {"DeviceID  VolumeName  \r\r\n", {}},
        {"DeviceID  VolumeName  \r\r\nE:        DATA        \r\r\n\r\r\n", {"E:DATA"}},
        // The header, a drive, and a line with nothing before its ending.
        {"H\r\r\nE:   DATA   \r\r\n\r\r\n", {"E:DATA"}},
        {"\r\r\nDeviceID  VolumeName  \r\r\nE:  \r\r\n", {"DeviceIDVolumeName", "E:"}},
        {"\nE:", {"E:"}},
        {"E:\nF:\n", {"F:"}},
        {"H\nE:  MY  STICK  \r\nF:\r\n", {"E:MYSTICK", "F:"}},
        {"H\n\r\n \r \n\n\rE:\r\n", {"E:"}},
        {"H\nE:\nE:\n", {"E:", "E:"}},
        {"H\nE:\tTAB\n", {"E:\tTAB"}},
        {"H\nE:CL\xc3\xa9\nF:\xff\n", {"E:CL\xc3\xa9", "F:\xef\xbf\xbd"}},
    };
    for (const auto& [output, lines] : cases)
        EXPECT_EQ(cleaned_listing_lines(output), lines) << ::testing::PrintToString(output);
}

TEST(ListingCleaning, GivesBackEachRenderedDriveWithItsLabelsBlanksLost) {
    // Rows are lettered from D: in order, blanks inside a label vanish, and an empty label leaves
    // just the letter. Listing only DeviceID yields letters alone.
    const std::vector<RemovableVolume> volumes = {{"MY STICK", "/a"}, {"", "/b"}, {" SPACED  OUT ", "/c"}};
    EXPECT_EQ(cleaned_listing_lines(drive_table(volumes, "DeviceID,VolumeName")),
              (std::vector<std::string>{"D:MYSTICK", "E:", "F:SPACEDOUT"}));
    EXPECT_EQ(cleaned_listing_lines(drive_table(volumes, "DeviceID")), (std::vector<std::string>{"D:", "E:", "F:"}));
}

class RegscanTest : public ::testing::Test {
protected:
    testing::DriveFixture drives;
};

// With no drive the answer is "fail". A label's quotes are escaped as JSON in the array, and
// unplugging every drive gives "fail" again.
TEST_F(RegscanTest, AnswersTheDriveListOrFail) {
    EXPECT_EQ(usb_str_regscan(drives.context()), "fail");
    drives.plug("MY STICK");
    drives.plug("OTHER \"ONE\"");
    EXPECT_EQ(usb_str_regscan(drives.context()), R"(["D:MYSTICK","E:OTHER\"ONE\""])");
    drives.unplug("MY STICK");
    drives.unplug("OTHER \"ONE\"");
    EXPECT_EQ(usb_str_regscan(drives.context()), "fail");
}

TEST_F(RegscanTest, EndsWithoutAnswerWhenTheListingCannotBeMade) {
    // Without a drive service no listing can be made, and that throws rather than answering
    // "fail".
    drives.context().services.drives.reset();
    EXPECT_THROW((void)usb_str_regscan(drives.context()), CommandFailure);
}

// This machine has no removable volume mounted: the real lsblk listing finds
// none, so the pages are told "fail".
TEST(RealDriveListing, FindsNoDriveOnAMachineWithoutAStick) {
    // Uses the real system services, with the temp directory as the working folder.
    Context context(std::filesystem::temp_directory_path(), system_services());
    EXPECT_EQ(usb_str_regscan(context), "fail");
}

}  // namespace
}  // namespace tq

/*
 * Checks how lsblk's JSON output becomes a list of removable volumes and how volumes are rendered
 * as a drive table with letters from D: on. It also checks a folder-backed listing whose
 * sub-folders act as plugged-in volumes, and how drive texts such as "E:" map back to a volume's
 * place in the list. Tables pad each column to its longest cell plus two characters, end every row
 * with "\r\r\n" and add one empty row. No volumes at all gives an empty text with no header.
 */
#include "core/failure.hpp"
#include "core/json_text.hpp"
#include "doubles/folder_drive_listing.hpp"
#include "drives/removable_drives.hpp"
#include "platform/lsblk_drive_listing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tq {
namespace {

// One device line of `lsblk --json --list --output
// NAME,RM,HOTPLUG,TYPE,MOUNTPOINT,LABEL` as util-linux 2.38 writes it.
std::string device(const std::string& name, bool removable, bool hotplug, const std::string& type,
                   const Json& mount_point, const Json& label) {
    // Builds the line as a compact JSON object, so a null Json argument comes out as JSON null, as
    // lsblk writes a missing mount point or label.
    return compact(Json{{"name", name},
                        {"rm", removable},
                        {"hotplug", hotplug},
                        {"type", type},
                        {"mountpoint", mount_point},
                        {"label", label}});
}

// Puts the device lines in a "blockdevices" array, with a comma only before the second and later
// lines.
std::string lsblk_output(const std::vector<std::string>& devices) {
    std::string text = "{\n   \"blockdevices\": [\n";
    for (std::size_t i = 0; i < devices.size(); ++i) text += (i ? ",\n      " : "      ") + devices[i];
    return text + "\n   ]\n}\n";
}

// Default-constructed Json values are null and stand for lsblk's null fields.
const Json unmounted;
const Json no_label;
// Neither removable nor hot-plugged, so it is never listed, even when mounted.
const std::string fixed_disk = device("nvme0n1", false, false, "disk", unmounted, no_label);
const std::string root_partition = device("nvme0n1p2", false, false, "part", "/", "system");

// what names the case in failure messages; table is the expected text and mount_points the
// expected volumes in listed order.
struct LsblkCase {
    const char* what;
    std::vector<std::string> devices;
    std::string table;
    std::vector<std::filesystem::path> mount_points;
};

// The cases show the rules: a device counts when it is removable or hot-plugged, is a disk or
// partition and is mounted; swap, rom and crypt devices are left out. Names sort with their digits
// compared as numbers, so sdb2 comes before sdb10. A repeated device is listed once. Widths follow
// the longest cell: "A RATHER LONG LABEL" has 19 characters, so its column is 21 wide.
TEST(LsblkListing, RendersTheRemovableMountedVolumesAsTheDriveTable) {
    const LsblkCase cases[] = {
        {"no drive", {fixed_disk, root_partition}, "", {}},
        {"a labelled stick",
         {fixed_disk, root_partition, device("sda", true, true, "disk", unmounted, no_label),
          device("sda1", true, true, "part", "/media/ann/MY STICK", "MY STICK")},
         "DeviceID  VolumeName  \r\r\nD:        MY STICK    \r\r\n\r\r\n",
         {"/media/ann/MY STICK"}},
        {"an unlabelled stick",
         {device("sda1", true, true, "part", "/media/ann/1A2B-3C4D", no_label)},
         "DeviceID  VolumeName  \r\r\nD:                    \r\r\n\r\r\n",
         {"/media/ann/1A2B-3C4D"}},
        {"a fixed disk's mounted partition left out", {device("sdb1", false, false, "part", "/srv", "data")}, "", {}},
        {"an unmounted stick left out", {device("sda1", true, true, "part", unmounted, "STICK")}, "", {}},
        {"a stick with two partitions and a long label",
         {device("sda1", true, true, "part", "/media/a", "BOOT"),
          device("sda2", true, true, "part", "/media/b", "A RATHER LONG LABEL")},
         "DeviceID  VolumeName           \r\r\nD:        BOOT                 \r\r\nE:        A RATHER LONG LABEL  "
         "\r\r\n\r\r\n",
         {"/media/a", "/media/b"}},
        {"a hot-plugged disk that is not removable, formatted whole",
         {device("sdc", false, true, "disk", "/media/disk", "BACKUP")},
         "DeviceID  VolumeName  \r\r\nD:        BACKUP      \r\r\n\r\r\n",
         {"/media/disk"}},
        {"swap, optical discs and mapped devices left out",
         {device("sda1", true, true, "part", "[SWAP]", no_label), device("sr0", true, true, "rom", "/media/cd", "CD"),
          device("luks-1", false, true, "crypt", "/media/secret", "S")},
         "",
         {}},
        {"device names ordered with their numbers compared as numbers",
         {device("sdc1", true, true, "part", "/m/c1", "C1"), device("sdb10", true, true, "part", "/m/b10", "B10"),
          device("sdb2", true, true, "part", "/m/b2", "B2")},
         "DeviceID  VolumeName  \r\r\nD:        B2          \r\r\nE:        B10         \r\r\nF:        C1          "
         "\r\r\n\r\r\n",
         {"/m/b2", "/m/b10", "/m/c1"}},
        {"a volume listed under two parents counted once",
         {device("md0", true, true, "part", "/m/md", "R"), device("md0", true, true, "part", "/m/md", "R")},
         "DeviceID  VolumeName  \r\r\nD:        R           \r\r\n\r\r\n",
         {"/m/md"}},
    };
    // Checks the mount points as well as the table, so the order the table shows is also the order
    // of the volumes.
    for (const auto& [what, devices, table, mount_points] : cases) {
        const auto volumes = removable_volumes_from_lsblk(lsblk_output(devices));
        EXPECT_EQ(drive_table(volumes, "DeviceID,VolumeName"), table) << what;
        std::vector<std::filesystem::path> found;
        for (const auto& volume : volumes) found.push_back(volume.mount_point);
        EXPECT_EQ(found, mount_points) << what;
    }
}

// Older output gives "1" and "0" as strings; only sda1, with "1", is counted.
TEST(LsblkListing, ReadsTheFlagsOfOlderVersionsAsText) {
    const auto volumes = removable_volumes_from_lsblk(
        R"({"blockdevices":[{"name":"sda1","rm":"1","hotplug":"0","type":"part","mountpoint":"/m/a","label":"A"},)"
        R"({"name":"sda2","rm":"0","hotplug":"0","type":"part","mountpoint":"/m/b","label":"B"}]})");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].label, "A");
}

// Blank output means lsblk found nothing. Text that is not JSON, has no "blockdevices" array or
// has a name that is not a string fails with CommandFailure.
TEST(LsblkListing, EmptyOutputListsNothingAndOtherOutputThatIsNoListFails) {
    EXPECT_TRUE(removable_volumes_from_lsblk("").empty());
    EXPECT_TRUE(removable_volumes_from_lsblk(" \n").empty());
    const char* no_list[] = {
        "lsblk: failed",
        "{}",
        R"({"blockdevices":{}})",
        R"({"blockdevices":[{"name":1,"rm":true,"type":"part","mountpoint":"/m"}]})",
    };
    for (const char* output : no_list)
        EXPECT_THROW((void)removable_volumes_from_lsblk(output), CommandFailure) << output;
}

// Property names are exact and case-sensitive. A trailing comma, an unknown name or an empty list
// is refused. An empty label still gives a padded blank cell of 12 spaces.
TEST(DriveTable, RendersEachPropertyListAndRejectsOthers) {
    const std::vector<RemovableVolume> volumes = {{"STICK", "/m/a"}, {"", "/m/b"}};
    EXPECT_EQ(drive_table(volumes, "DeviceID"), "DeviceID  \r\r\nD:        \r\r\nE:        \r\r\n\r\r\n");
    EXPECT_EQ(drive_table(volumes, "VolumeName"), "VolumeName  \r\r\nSTICK       \r\r\n            \r\r\n\r\r\n");
    for (const char* properties : {"Size", "DeviceID,", "deviceid", ""}) {
        EXPECT_THROW((void)drive_table(volumes, properties), CommandFailure) << properties;
        // The property list is checked even when there is no volume, so a bad list fails before
        // the empty-table shortcut.
        EXPECT_THROW((void)drive_table({}, properties), CommandFailure) << properties;
    }
}

TEST(DriveTable, PadsByCharactersAndLeavesControlCharactersOutOfLabels) {
    // CR, LF and DEL are dropped, giving "CléUSB". That is 6 characters but 7 bytes, and it is
    // padded to 12 characters with 6 spaces.
    const std::vector<RemovableVolume> volumes = {{"Clé\r\nUSB\x7f", "/m/a"}};
    EXPECT_EQ(drive_table(volumes, "VolumeName,DeviceID"),
              "VolumeName  DeviceID  \r\r\nCléUSB      D:        \r\r\n\r\r\n");
}

// A folder whose sub-folders stand for the plugged-in volumes.
class FolderListingTest : public ::testing::Test {
protected:
    // Each sub-folder becomes one volume labelled with its name.
    void plug(const std::string& name) const { std::filesystem::create_directory(folder.path() / name); }

    // Declared before listing because members are built in declaration order and listing needs the
    // folder's path.
    testing::TempFolder folder;
    FolderDriveListing listing{folder.path()};
};

// A nested folder and a plain file add no entry. Names sort "A" before "STICK B". Each call lists
// the folder again, so the removal below shows at once.
TEST_F(FolderListingTest, ListsTheFoldersInNameOrderAfreshEachTime) {
    EXPECT_EQ(listing.table("DeviceID,VolumeName"), "");
    plug("STICK B");
    plug("A");
    std::filesystem::create_directory(folder.path() / "A" / "inner");
    std::ofstream(folder.path() / "a file");
    EXPECT_EQ(listing.table("DeviceID,VolumeName"),
              "DeviceID  VolumeName  \r\r\nD:        A           \r\r\nE:        STICK B     \r\r\n\r\r\n");
    // The inner folder goes first because removing a folder that is not empty fails.
    std::filesystem::remove(folder.path() / "A" / "inner");
    std::filesystem::remove(folder.path() / "A");
    EXPECT_EQ(listing.table("DeviceID"), "DeviceID  \r\r\nD:        \r\r\n\r\r\n");
}

// drive_place ignores letter case and counts from D:, so "D:" is 0, "e:" is 1 and "Z:" is 25 - 3 =
// 22. Letters before D, a missing colon, extra characters and non-letters give nullopt.
TEST_F(FolderListingTest, DriveTextsLeadToTheVolumesRoots) {
    plug("A");
    plug("B");
    const auto volumes = listing.listed_volumes();
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes.at(drive_place("D:").value()).mount_point, folder.path() / "A");
    EXPECT_EQ(volumes.at(drive_place("e:").value()).mount_point, folder.path() / "B");
    EXPECT_EQ(volumes.at(1).label, "B");
    EXPECT_EQ(drive_place("Z:"), 22u);
    for (const char* other : {"C:", "D", "D:x", "", "DE", "4:", "..", "[:"})
        EXPECT_EQ(drive_place(other), std::nullopt) << other;
}

// Only letters D to Z can be given, so 23 of the 26 folders are listed. The last is the 23rd name,
// "w", at Z:.
TEST_F(FolderListingTest, ListsNoMoreVolumesThanThereAreDriveLetters) {
    for (char name = 'a'; name <= 'z'; ++name) plug(std::string(1, name));
    const auto lines = list_removable_drives("DeviceID,VolumeName", listing);
    ASSERT_EQ(lines.size(), most_listed_volumes);
    EXPECT_EQ(lines.back(), "Z:w");
    EXPECT_EQ(listing.listed_volumes().at(drive_place("Z:").value()).mount_point, folder.path() / "w");
}

// A missing folder fails with CommandFailure both for the table and for the volume list.
TEST(FolderListing, FailsWhenItsFolderCannotBeRead) {
    testing::TempFolder folder;
    FolderDriveListing listing(folder.path() / "missing");
    EXPECT_THROW((void)listing.table("DeviceID"), CommandFailure);
    EXPECT_THROW((void)listing.listed_volumes(), CommandFailure);
}

}  // namespace
}  // namespace tq

/*
 * Tests the startup commands. root_set empties the storage slots, settles the base folder and
 * creates index_root and the icon bank there. initial_startup_profile creates dat with an accounts
 * folder and an empty list. initial_startup runs inside an entered account and answers new, eps or
 * old by the profile flags; for any answer but new it writes a back-up and keeps at most five. The
 * commands are called on a Context built with fixed_services, and the last test runs them in order
 * through HeadlessDriver. The checks read the folder names, file bytes and working directory left
 * behind.
 */
#include "data/startup_commands.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"
#include "data/account_records.hpp"
#include "headless_driver.hpp"
#include "support/account_fixture.hpp"
#include "support/backup_order.hpp"
#include "support/file_writing.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tq {
namespace {

namespace fs = std::filesystem;
using testing::AccountFixture;
using testing::fixed_services;
using testing::folder_names;

// Byte count the written icon bank must have; the bank is also compared whole with the asset.
constexpr std::size_t icon_bank_size = 1'346'356;
// Archive name each new back-up is expected to get under fixed_services.
const char* const stamp_archive = "20240102030405120UTC.tar.gz";

std::string asset_icon_bank() {
    // The asset lies two folders above this source file, in assets; root_set must write exactly
    // this content.
    return read_record(fs::path(__FILE__).parent_path() / "../../assets/website_image.json");
}

void fill_slots(Storage& storage) {
    // Fills slots 0 to 3 so a later check can show root_set emptied them.
    for (std::size_t slot = 0; slot < 4; ++slot) set_slot(slot, "secret", storage);
}

void expect_slots_empty(Storage& storage) {
    // An emptied slot reads back as the empty string.
    for (std::size_t slot = 0; slot < 4; ++slot) EXPECT_EQ(get_slot(slot, storage), "") << slot;
}

TEST(RootSet, SetsUpAFreshStartFolderThenTheProfileFolder) {
    testing::TempFolder start;
    Context context(start.path(), fixed_services());
    fill_slots(context.storage);

    EXPECT_EQ(root_set(context.storage, context), "set");
    expect_slots_empty(context.storage);
    EXPECT_EQ(context.working_directory.current(), start.path() / "index_root");
    // A fresh start folder gets only index_root and the icon bank, and index_root stays empty.
    EXPECT_EQ(folder_names(start.path()), (std::vector<std::string>{"index_root", "website_image.json"}));
    EXPECT_TRUE(fs::is_empty(start.path() / "index_root"));
    const std::string written = read_record(start.path() / "website_image.json");
    EXPECT_EQ(written.size(), icon_bank_size);
    // EXPECT_TRUE on == keeps a failure from printing over a megabyte of text twice.
    EXPECT_TRUE(written == asset_icon_bank());

    // Run next, from index_root, the command creates dat beside index_root rather than inside it.
    EXPECT_EQ(initial_startup_profile(context), "set");
    EXPECT_EQ(context.working_directory.current(), start.path() / "index_root");
    EXPECT_EQ(folder_names(start.path()), (std::vector<std::string>{"dat", "index_root", "website_image.json"}));
    EXPECT_EQ(folder_names(start.path() / "dat"), (std::vector<std::string>{"accounts", "index.json"}));
    EXPECT_TRUE(fs::is_empty(start.path() / "dat" / "accounts"));
    EXPECT_EQ(read_record(start.path() / "dat" / "index.json"), R"({"accounts":[]})");
}

TEST(RootSet, TheDevMarkerOfAnyKindMakesTheParentTheBaseFolder) {
    const std::function<void(const fs::path&)> markers[] = {
        [](const fs::path& marker) { write_whole_file(marker, "ignored content"); },
        [](const fs::path& marker) { fs::create_directory(marker); },
        [](const fs::path& marker) { fs::create_symlink("nowhere", marker); },
    };
    for (const auto& make_marker : markers) {
        testing::TempFolder base;
        const fs::path start = base.path() / "start";
        fs::create_directory(start);
        // The marker counts by name alone: a file, a folder or a dangling symlink each moves the
        // base to the parent.
        make_marker(start / "the-tarvolin-root-dev.key");
        Context context(start, fixed_services());

        EXPECT_EQ(root_set(context.storage, context), "set");
        EXPECT_EQ(context.working_directory.current(), base.path() / "index_root");
        EXPECT_EQ(fs::file_size(base.path() / "website_image.json"), icon_bank_size);
        // Nothing is created in the start folder itself; only the marker is there.
        EXPECT_EQ(folder_names(start), (std::vector<std::string>{"the-tarvolin-root-dev.key"}));
    }
}

// The base folder is found once, with the context, as the program finds the
// folder it locks: a dev marker made or removed afterwards takes no command
// to another folder.
TEST(RootSet, ADevMarkerMadeOrRemovedAfterTheStartChangesNoFolder) {
    // false: the marker appears after the context is built; true: it is removed after. Either way,
    // the base is the one seen when the context was built.
    for (const bool marker_at_start : {false, true}) {
        testing::TempFolder parent;
        const fs::path start = parent.path() / "start";
        fs::create_directory(start);
        const fs::path marker = start / "the-tarvolin-root-dev.key";
        if (marker_at_start) write_whole_file(marker, "");
        Context context(start, fixed_services());
        if (marker_at_start)
            fs::remove(marker);
        else
            write_whole_file(marker, "");
        const fs::path base = marker_at_start ? parent.path() : start;
        const fs::path other = marker_at_start ? start : parent.path();

        EXPECT_EQ(root_set(context.storage, context), "set") << marker_at_start;
        EXPECT_EQ(context.working_directory.current(), base / "index_root") << marker_at_start;
        EXPECT_EQ(fs::file_size(base / "website_image.json"), icon_bank_size) << marker_at_start;
        // The other folder gains neither index_root nor the bank.
        EXPECT_FALSE(fs::exists(other / "index_root")) << marker_at_start;
        EXPECT_FALSE(fs::exists(other / "website_image.json")) << marker_at_start;
    }
}

TEST(RootSet, FromTheBaseFolderCreatesNothingAndLeavesADamagedBankDamaged) {
    testing::TempFolder base;
    fs::create_directory(base.path() / "index_root");
    write_whole_file(base.path() / "website_image.json", "{broken");
    Context context(base.path(), fixed_services());
    fill_slots(context.storage);

    // Both index_root and a bank already exist, so root_set creates and rewrites nothing, even
    // though the bank is not valid JSON.
    EXPECT_EQ(root_set(context.storage, context), "set");
    expect_slots_empty(context.storage);
    EXPECT_EQ(context.working_directory.current(), base.path() / "index_root");
    EXPECT_EQ(read_record(base.path() / "website_image.json"), "{broken");
    EXPECT_EQ(folder_names(base.path()), (std::vector<std::string>{"index_root", "website_image.json"}));
}

TEST(RootSet, FailsWhenIndexRootIsAFileButHasEmptiedTheSlots) {
    testing::TempFolder base;
    write_whole_file(base.path() / "index_root", "");
    Context context(base.path(), fixed_services());
    fill_slots(context.storage);
    // index_root is a file, so entering it fails; the slots are emptied before that, and the
    // working directory stays at the base.
    EXPECT_THROW((void)root_set(context.storage, context), CommandFailure);
    expect_slots_empty(context.storage);
    EXPECT_EQ(context.working_directory.current(), base.path());
}

TEST(InitialStartupProfile, LeavesAnExistingProfileListAlone) {
    testing::TempFolder base;
    fs::create_directories(base.path() / "index_root");
    fs::create_directories(base.path() / "dat");
    write_whole_file(base.path() / "dat" / "index.json", "not json");
    Context context(base.path() / "index_root", fixed_services());
    // Started from index_root, the command works one level up: the existing index.json is kept
    // even though it is not JSON, while the missing accounts folder is still created.
    EXPECT_EQ(initial_startup_profile(context), "set");
    EXPECT_EQ(read_record(base.path() / "dat" / "index.json"), "not json");
    EXPECT_TRUE(fs::is_directory(base.path() / "dat" / "accounts"));
}

// Writes the defaults, then gives profile.json the flags of a case.
void set_profile_flags(AccountFixture& tree, const char* account, const char* config) {
    write_account_defaults(tree.context());
    Json profile = tree.profile();
    if (account) ordered_set(profile, "account", read_json_text(account));
    // A null config erases the key, which is how a case marks config as missing.
    if (config)
        ordered_set(profile, "config", read_json_text(config));
    else
        profile.erase("config");
    tree.write_profile(compact(profile));
}

TEST(InitialStartup, AnswersByTheJsonKindOfTheFlags) {
    const struct {
        const char* account;
        const char* config;
        const char* answer;
    } cases[] = {
        {"true", "true", "old"}, {"true", nullptr, "eps"},     {"true", "false", "eps"},  {"true", "null", "eps"},
        {"true", "1", "eps"},    {"true", R"("true")", "eps"}, {"false", "true", "new"},  {R"("true")", "true", "new"},
        {"1", "true", "new"},    {"null", "true", "new"},      {"false", "false", "new"},
    };
    // Only account true answers anything but new. With it, only config true answers old, and every
    // other kind, or a missing config, answers eps. A string, number or null never counts as true.
    for (const auto& [account, config, answer] : cases) {
        AccountFixture tree;
        tree.enter_account();
        set_profile_flags(tree, account, config);
        EXPECT_EQ(initial_startup(tree.context()), answer) << account << " " << (config ? config : "missing");
        // Each answer but new leaves exactly one archive in a backups folder that starts empty.
        const bool backed_up = std::string(answer) != "new";
        EXPECT_EQ(folder_names(tree.backups()).size(), backed_up ? 1u : 0u) << account;
        EXPECT_EQ(tree.context().working_directory.current(), tree.root());
    }
}

TEST(InitialStartup, AFreshAccountAnswersNewAndAProfileThatIsNoObjectToo) {
    AccountFixture tree;
    tree.enter_account();
    // A fresh account answers new. A profile that is JSON but not an object also answers new,
    // while unparseable text ends without an answer.
    EXPECT_EQ(initial_startup(tree.context()), "new");
    tree.write_profile("[true]");
    EXPECT_EQ(initial_startup(tree.context()), "new");
    tree.write_profile("{");
    EXPECT_THROW((void)initial_startup(tree.context()), CommandFailure);
}

TEST(InitialStartup, WithoutALoginGridNeverListsTheBackUpFolder) {
    AccountFixture tree;
    tree.enter_account();
    write_account_defaults(tree.context());
    fs::remove(tree.backups());
    // With backups replaced by a file, the new answer shows the folder is not listed when no
    // back-up is made; once both flags are true, listing it fails.
    write_whole_file(tree.backups(), "a file cannot be listed");
    EXPECT_EQ(initial_startup(tree.context()), "new");
    set_profile_flags(tree, "true", "true");
    EXPECT_THROW((void)initial_startup(tree.context()), CommandFailure);
    EXPECT_EQ(tree.context().working_directory.current(), tree.root());
}

// A kill during a record's replacement leaves its temporary file beside it,
// in the settings folder or, during a change of login, the switch folder.
TEST(InitialStartup, RemovesWhatCutOffWritesLeftInTheSettingsAndSwitchFolders) {
    AccountFixture tree;
    tree.enter_account();
    write_account_defaults(tree.context());
    const fs::path switch_folder = tree.account() / "dat" / "switch";
    fs::create_directory(switch_folder);
    // Both folders get a leftover temporary file, and 4matrix.json shows that other files in
    // switch are kept.
    for (const fs::path& folder : {tree.settings(), switch_folder})
        write_whole_file(folder / "profile.json.tmp-Ab12Cd", "cut off");
    write_whole_file(switch_folder / "4matrix.json", "[]");
    EXPECT_EQ(initial_startup(tree.context()), "new");
    EXPECT_TRUE(is_missing(tree.settings() / "profile.json.tmp-Ab12Cd"));
    // Only the ordinary file remains in switch.
    EXPECT_EQ(folder_names(switch_folder), std::vector<std::string>{"4matrix.json"});
}

// The oldest back-up: the first by name, whose stamp it begins with.
std::optional<fs::path> oldest(const fs::path& folder) {
    const auto names = folder_names(folder);
    // An empty folder gives nullopt, so callers skip the removal check.
    if (names.empty()) return std::nullopt;
    return folder / names.front();
}

TEST(InitialStartup, KeepsAtMostFiveBackUpsRemovingTheOldest) {
    const struct {
        int before;
        std::size_t after;
        bool removes;
    } cases[] = {{0, 1, false}, {4, 5, false}, {5, 5, true}, {7, 7, true}};
    // before is the number of archives written ahead, and after is the count expected. From five
    // up, the oldest is removed; with seven, only one goes, so the count stays seven.
    for (const auto& [before, after, removes] : cases) {
        AccountFixture tree;
        tree.enter_account();
        set_profile_flags(tree, "true", "true");
        for (int i = 0; i < before; ++i)
            write_whole_file(tree.backups() / ("2023111512345" + std::to_string(i) + "UTC.tar.gz"), "old");
        const auto first = oldest(tree.backups());
        const auto names_before = folder_names(tree.backups());

        EXPECT_EQ(initial_startup(tree.context()), "old");
        const auto names = folder_names(tree.backups());
        EXPECT_EQ(names.size(), after) << before;
        EXPECT_TRUE(fs::exists(tree.backups() / stamp_archive)) << before;
        // With no earlier archives, nothing can have been removed.
        if (first) {
            EXPECT_EQ(fs::exists(*first), !removes) << before;
        }
        // Every other earlier archive must survive, since a run removes one at most.
        for (const auto& name : names_before) {
            if (!first || name != first->filename()) {
                EXPECT_TRUE(fs::exists(tree.backups() / name)) << name;
            }
        }
        EXPECT_EQ(tree.context().working_directory.current(), tree.root()) << before;
    }
}

TEST(InitialStartup, TheRotationRemovesTheOldestWhateverTheListingOrder) {
    AccountFixture tree;
    tree.enter_account();
    set_profile_flags(tree, "true", "true");
    // backups ranks the five archives by name while the listing hands them out of name order; rank
    // 0 must be the one removed, so the rotation cannot just take the first listed.
    const auto backups =
        testing::write_backups_listed(tree.backups(), 5, testing::out_of_name_order,
                                      [](const fs::path& path, int) { write_whole_file(path, "old"); });
    EXPECT_EQ(initial_startup(tree.context()), "old");
    std::vector<std::string> kept;
    for (std::size_t rank = 1; rank < backups.size(); ++rank) kept.push_back(backups[rank].filename().string());
    kept.push_back(stamp_archive);
    EXPECT_EQ(folder_names(tree.backups()), kept);
}

TEST(InitialStartup, AFolderFirstByNameStopsTheRotationBeforeAnyNewBackUp) {
    AccountFixture tree;
    tree.enter_account();
    set_profile_flags(tree, "true", "true");
    // Five folders fill the limit; removing the first by name, folder0, fails, and no new archive
    // is written.
    for (int i = 0; i < 5; ++i) fs::create_directory(tree.backups() / ("folder" + std::to_string(i)));
    EXPECT_THROW((void)initial_startup(tree.context()), CommandFailure);
    EXPECT_EQ(folder_names(tree.backups()).size(), 5u);
    EXPECT_FALSE(fs::exists(tree.backups() / stamp_archive));
    EXPECT_EQ(tree.context().working_directory.current(), tree.root());
}

TEST(StartupCommands, RunThroughTheDispatcherFromLaunchToAnAccount) {
    testing::TempFolder start;
    HeadlessDriver driver(start.path(), fixed_services());
    EXPECT_EQ(driver.run_line(R"({"cmd":"root_set"})"), R"({"answer":"set"})");
    EXPECT_EQ(driver.run_line(R"({"cmd":"initial_startup_profile"})"), R"({"answer":"set"})");
    // What select_profile does for a new profile.
    fs::create_directories(start.path() / "dat" / "accounts" / testing::account_id / "root");
    // The relative path starts from index_root, where the earlier commands left the working
    // directory.
    driver.context().working_directory.move_to("../dat/accounts/" + testing::account_id + "/root");
    EXPECT_EQ(driver.run_line(R"({"cmd":"initial_startup"})"), R"({"answer":"new"})");
    EXPECT_EQ(driver.run_line(R"({"cmd":"initial_startup"})"), R"({"answer":"new"})");
    const Json profile = read_json_text(
        read_record(start.path() / "dat" / "accounts" / testing::account_id / "dat" / "settings" / "profile.json"));
    // The written profile takes its id from the account folder and starts with an empty name.
    EXPECT_EQ(profile["id"], testing::account_id);
    EXPECT_EQ(profile["name"], "");
}

}  // namespace
}  // namespace tq

/*
 * Runs and checks the kill loop for changing the login grid between sizes 3 and 4. The writer
 * enters the account once and then repeats change_login forever. It records in WriterProgress
 * which call is in flight and which grid is committed, so a kill can land on any step. After the
 * kill, check_login_change starts the pages again and reads the grid and the open-change flag from
 * profile.json. It then inspects the key drive, judges the grid, and finally tries a login with
 * it.
 */
#include "kill_loop/login_change.hpp"

#include "core/files.hpp"
#include "core/json_text.hpp"
#include "drives/account_key.hpp"
#include "drives/key_file.hpp"
#include "kill_loop/account.hpp"
#include "kill_loop/records.hpp"

#include <stdexcept>
#include <string>

namespace tq::kill_loop {
namespace {

namespace fs = std::filesystem;

// Any size other than 3 maps to 3.
int other_grid_size(int size) { return size == 3 ? 4 : 3; }

void change_login(HeadlessDriver& driver, WriterProgress& progress) {
    const int current = progress.committed_grid;
    const int next = other_grid_size(current);
    // Set before the first step and cleared only after the switch answered done. A kill anywhere
    // in between leaves login_change in flight, and the checker then accepts either grid.
    progress.in_flight = Call::login_change;
    (void)answer_of(driver, "new_pass_gen");
    expect_answer(driver, "profile_export_image", grid_export(next, true), "success");
    expect_answer(driver, "usb_str_setup", key_drive_selection(), "success");
    expect_answer(driver, "pass_gen_one", login_request(current, "settings"), "second_pass");
    expect_answer(driver, "pass_gen_one", login_request(next, "switch"), "done");
    progress.committed_grid = next;
    progress.in_flight = Call::none;
    // The pages then log in with the new grid.
    const std::string opened = answer_of(driver, "pass_gen_one", login_request(next, "settings"));
    if (!opened.starts_with(R"({"mode":"NORM")"))
        throw std::runtime_error("the new grid answered " + opened.substr(0, 80));
}

Json settings_profile(const fs::path& base) {
    return read_json_text(read_record(settings_folder(base) / "profile.json"));
}

// Whether the key drive holds a pending entry, and a temporary file.
void look_at_drive(const fs::path& drive, LoginChangeFindings& findings) {
    // change_open must already be set, since a pending entry counts only once the change is
    // closed. Only the drive's top-level files are counted as temporaries.
    const Json key_file = read_json_text(read_record(drive / key_file_suffix));
    for (const Json& entry : key_file.at("accounts"))
        findings.key_pending_after_commit |=
            !findings.change_open && entry.value("id", "") == pending_entry_id(account_id);
    for (const auto& file : fs::directory_iterator(drive))
        findings.drive_temporaries += is_temporary_name(file.path().filename().string()) ? 1 : 0;
}

// The login the pages make after a start; a fault unless it opens.
void log_in(HeadlessDriver& driver, LoginChangeFindings& findings) {
    // With a change still open, the right first step answers second_pass. Otherwise the answer
    // must start with a brace and parse, and its data must carry a whole record mark. A parse
    // failure throws to check_login_change, which records it as login_locked.
    const std::string answer = answer_of(driver, "pass_gen_one", login_request(findings.grid, "settings"));
    const bool opened =
        findings.change_open
            ? answer == "second_pass"
            : answer.starts_with('{') && whole_record_mark(read_json_text(answer).value("data", "")).has_value();
    if (!opened)
        findings.faults.push_back(
            {FaultKind::login_locked, "grid " + std::to_string(findings.grid) + " answered " + answer.substr(0, 80)});
}

}  // namespace

int stored_grid(const fs::path& base) { return settings_profile(base).at("grid").get<int>(); }

void run_login_change_writer(const WriterPlan& plan, WriterProgress& progress) {
    write_until_killed([&] {
        // page_flow marks a kill that lands while the account is still being entered.
        progress.in_flight = Call::page_flow;
        HeadlessDriver driver(plan.lock->folder(), services_with_drives(plan.drives), command_table, {}, plan.lock);
        enter_account(driver);
        progress.in_flight = Call::none;
        while (true) change_login(driver, progress);
    });
}

LoginChangeFindings check_login_change(const WriterPlan& plan, const WriterProgress& progress) {
    LoginChangeFindings findings;
    try {
        HeadlessDriver driver(plan.lock->folder(), services_with_drives(plan.drives), command_table, {}, plan.lock);
        enter_account(driver);
        const Json profile = settings_profile(plan.lock->folder());
        findings.grid = profile.at("grid").get<int>();
        // Read before look_at_drive, which depends on it.
        findings.change_open = profile.at("set_new_pass").get<bool>();
        look_at_drive(plan.drives / key_drive_label, findings);
        const int committed = progress.committed_grid;
        // The other size is accepted only while a change was in flight and the profile no longer
        // marks it open. For example, with committed 3, grid 4 passes only in that case.
        const bool new_grid_allowed = progress.in_flight == Call::login_change && !findings.change_open;
        if (findings.grid != committed && !(new_grid_allowed && findings.grid == other_grid_size(committed))) {
            const std::string detail =
                "grid " + std::to_string(findings.grid) + ", last committed " + std::to_string(committed);
            findings.faults.push_back({FaultKind::grid_neither, detail});
        }
        log_in(driver, findings);
    } catch (const std::exception& error) {
        // Any throw while starting, reading the profile or the drive, or logging in counts as a
        // locked login.
        findings.faults.push_back({FaultKind::login_locked, error.what()});
    }
    return findings;
}

}  // namespace tq::kill_loop

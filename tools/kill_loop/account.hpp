#pragma once

#include "core/storage.hpp"
#include "core/wiped.hpp"
#include "headless_driver.hpp"
#include "platform/data_folder_lock.hpp"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace tq::kill_loop {

// The one account of the kill loop's base folder.
inline const std::string account_id = "6b11100b5eed0123456789abcdef0123456789abcdef0123456789abcdef0123";

// The four Storage slots a login left, kept to fill a new process's Storage
// and to open the vault; wiped when dropped.
class AccountKeys {
public:
    void take_from(Storage& storage);
    void fill(Storage& storage) const;
    [[nodiscard]] const std::string& secure_key() const { return *slots_[secure_key_slot]; }
    [[nodiscard]] const std::string& vault_key() const { return *slots_[vault_key_slot]; }

private:
    std::array<Wiped<std::string>, 4> slots_;
};

// The folders of the account in the base folder.
[[nodiscard]] std::filesystem::path account_data(const std::filesystem::path& base);
[[nodiscard]] std::filesystem::path settings_folder(const std::filesystem::path& base);
[[nodiscard]] std::filesystem::path backup_folder(const std::filesystem::path& base);

// One page call through the driver, with a text argument or none; gives
// its text answer and fails on anything else (no answer, a rejection).
[[nodiscard]] std::string answer_of(HeadlessDriver& driver, const std::string& command, const std::string& data = "");

// The same, failing unless the answer is the expected one.
void expect_answer(HeadlessDriver& driver, const std::string& command, const std::string& data,
                   const std::string& expected);

// The page flow of a program start from the base folder into the account's
// root: the data-root and profile loading screens, the chooser's list and
// the choice of the account. Writes only what is missing or left over.
void enter_account(HeadlessDriver& driver);

// The kill loop's hold on its base folder, taken once before anything is
// written and kept for the whole run. Every driver the loop starts works on
// its folder, and the writers, forked from the loop, hold it with the loop:
// a forked child shares its parent's lock, so the folder is held without a
// gap and a writer never waits for it.
using FolderLock = std::shared_ptr<const DataFolderLock>;

// Lives a new profile in the empty base folder through the page flow: the
// chooser's list with the account, its first grid, its first login (which
// writes the vault) and a first save of the record saved_record gives for
// record 0. Takes the keys the login left.
void prepare_account(const FolderLock& lock, AccountKeys& keys);

}  // namespace tq::kill_loop

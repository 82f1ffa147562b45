#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::kill_loop {

// What names a saved record: the save's sequence number and its size.
struct RecordMark {
    std::uint64_t id;
    std::size_t entries;
};

inline constexpr std::size_t small_record_entries = 2;
inline constexpr std::size_t default_large_record_entries = 2000;

// The vault record a save writes: a first, secure note that names the
// mark, then the entries, half of them logins with every password field
// and half notes, every second one secure.
[[nodiscard]] std::string saved_record(RecordMark mark);

// The mark of an opened vault record when the record is exactly the one
// saved_record gives for it (key order aside: opening a login puts its
// password fields last); nothing when it has no mark or differs.
[[nodiscard]] std::optional<RecordMark> whole_record_mark(std::string_view opened);

}  // namespace tq::kill_loop

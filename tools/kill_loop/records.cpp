/*
 * Builds the vault record each save writes and checks an opened record against it. saved_record
 * puts a secure note naming the mark first, then alternates logins (even n) and notes (odd n).
 * whole_record_mark reads the mark back from that first note, rebuilds the record from it and
 * compares the two as parsed JSON.
 */
#include "kill_loop/records.hpp"

#include "core/json_text.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace tq::kill_loop {
namespace {

Json login(std::size_t n) {
    const std::string number = std::to_string(n);
    // The password letter follows n: n = 27 gives 27 % 26 = 1, so 32 'b's.
    return Json{{"title", "Site " + number},
                {"url", "https://login.example" + number + ".org/account"},
                {"username", "user" + number + "@mail.example"},
                {"uid", std::to_string(1000000 + n)},
                {"passLength", 16},
                {"passLengthOld", 12},
                {"complexity", 3},
                {"complexityOld", 2},
                {"pass", std::string(32, static_cast<char>('a' + n % 26))},
                {"passOld", std::string(24, 'b')},
                {"salt", std::string(64, 'c')},
                {"saltOld", std::string(64, 'd')}};
}

Json note(std::size_t n) {
    return Json{{"secure", n % 2 == 0 ? "1" : "0"},
                {"title", "Note " + std::to_string(n)},
                {"body", std::string(200, 'n')},
                {"uid", std::to_string(2000000 + n)}};
}

std::string mark_text(RecordMark mark) {
    return "record " + std::to_string(mark.id) + " of " + std::to_string(mark.entries) + " entries";
}

std::optional<RecordMark> read_mark(const Json& record) {
    if (!record.is_object() || !record.contains("notes") || !record["notes"].is_array() || record["notes"].empty())
        return std::nullopt;
    const Json& first = record["notes"][0];
    if (!first.is_object() || !first.contains("text") || !first["text"].is_string()) return std::nullopt;
    unsigned long long id = 0;
    std::size_t entries = 0;
    // sscanf accepts a match followed by trailing text, so the round trip on the next lines is
    // still needed.
    if (std::sscanf(first["text"].get_ref<const std::string&>().c_str(), "record %llu of %zu entries", &id, &entries) !=
        2)
        return std::nullopt;
    const RecordMark mark{id, entries};
    // Rebuilding the text rejects forms that scan the same but differ, such as "record 07 of 2
    // entries" or text after "entries".
    if (mark_text(mark) != first["text"]) return std::nullopt;
    return mark;
}

}  // namespace

std::string saved_record(RecordMark mark) {
    Json record = {{"passwords", Json::array()}, {"notes", Json::array()}};
    record["notes"].push_back(Json{{"secure", "1"}, {"text", mark_text(mark)}});
    // With 2 entries, n = 0 adds one login and n = 1 adds one note, so notes holds the mark note
    // plus note(1).
    for (std::size_t n = 0; n < mark.entries; ++n) {
        if (n % 2 == 0)
            record["passwords"].push_back(login(n));
        else
            record["notes"].push_back(note(n));
    }
    return compact(record);
}

std::optional<RecordMark> whole_record_mark(std::string_view opened) {
    const auto mark = read_mark(read_json_text(opened));
    // Parsed values are compared, not text, so key order cannot make a whole record fail; any
    // missing or cut-off entry does.
    if (!mark || nlohmann::json::parse(opened) != nlohmann::json::parse(saved_record(*mark))) return std::nullopt;
    return mark;
}

}  // namespace tq::kill_loop

#pragma once

#include "core/json_values.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// JSON text in and out: the reader (json_reader.cpp) and the compact writer
// (json_writer.cpp) every record and page call goes through, over the byte
// scanners they share (json_scanning.hpp). bench/json_text.cpp measures both
// against the library's own parse and dump.

namespace tq {

// Reads one JSON text. The library's lexer takes every character through
// several calls, so this reader takes the text itself, copying runs of plain
// bytes whole, and hands the library only numbers other than small
// integers. What it gives is the library's value to the kind: a non-negative
// integer is unsigned, a repeated key keeps its first place and its last
// value, a leading byte order mark is skipped. Where the library reads
// loosely it is strict: only white space may follow the value (the library
// stops at a NUL byte), and an integer beyond 64 bits, which the library
// would turn into a float with other digits, is refused. Anything else it
// refuses is no JSON, or nests deeper than deepest_json_nesting; a refusal
// ends the command. `depth` counts the arrays and objects around the text
// when it is a value inside a larger one.
[[nodiscard]] Json read_json_text(std::string_view text, std::size_t depth = 0);

// The same, for a text from a source that may cut a character's UTF-16 pair
// (a page's script): an escaped surrogate without its partner reads as
// U+FFFD where it would otherwise be refused.
enum class LoneSurrogates { refused, replaced };
[[nodiscard]] Json read_json_text(std::string_view text, LoneSurrogates lone_surrogates);

// One member of an object read one level deep: its key, and the text of its
// value as it stands.
struct JsonMember {
    std::string key;
    std::string_view value;
};

// The members of the object that the text holds, in order, or the elements
// of its array, each value's text located but not yet read: a record of any
// size can then be read one value at a time (with read_json_text at depth +
// 1, or one more level down with these) and is never held whole as a tree.
// The text is checked in full only once every value has been read so. A
// repeated key keeps its first place and its last value; the value it loses
// is read here. A text that holds no object (no array) ends the command.
[[nodiscard]] std::vector<JsonMember> read_object_members(std::string_view text, std::size_t depth = 0);
[[nodiscard]] std::vector<std::string_view> read_array_elements(std::string_view text, std::size_t depth = 0);

// Reads a text that holds one JSON string (white space around it allowed)
// into `text`, whose room is taken at once for the longest the string can
// read to: a secret read so is never left behind in a smaller buffer that
// had to grow. Anything but one JSON string ends the command.
void read_json_string(std::string_view value, std::string& text);

// Parses a record that keys are set in: a JSON object, else it fails.
[[nodiscard]] Json read_json_object(std::string_view text);

// What the writer does with a text that is not UTF-8: end the command, or,
// for a line that only shows what came (the headless driver's), write
// U+FFFD in its place.
enum class InvalidUtf8 { refused, replaced };

// Compact text: no spaces or line breaks, keys in order, UTF-8 kept as is;
// texts escaped exactly as the library's serializer escapes them.
[[nodiscard]] std::string compact(const Json& value, InvalidUtf8 invalid = InvalidUtf8::refused);

// Appends the compact text of a value, for texts built from several values.
void append_compact(std::string& text, const Json& value);

}  // namespace tq

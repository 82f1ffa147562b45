#pragma once

#include "core/failure.hpp"
#include "core/json_text.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

// Whether a value's text, as read_object_members and read_array_elements
// locate it, holds a list or an object.
[[nodiscard]] inline bool is_list_text(std::string_view value) { return value.starts_with('['); }
[[nodiscard]] inline bool is_object_text(std::string_view value) { return value.starts_with('{'); }

// Appends the compact text of a value whose text lies inside `depth` arrays
// and objects. When it is a list, each element in turn is read, handed to
// step, written and dropped, so that only one element is ever held as a
// tree; any other value is written as it is.
template <class Step>
void rewrite_list(std::string_view value, std::size_t depth, std::string& out, Step step) {
    if (!is_list_text(value)) {
        append_compact(out, read_json_text(value, depth));
        return;
    }
    out.push_back('[');
    const char* separator = "";
    for (const std::string_view text : read_array_elements(value, depth)) {
        out += separator;
        separator = ",";
        Json element = read_json_text(text, depth + 1);
        step(element);
        append_compact(out, element);
    }
    out.push_back(']');
}

// Appends the compact text of a vault record, read from its text one entry
// at a time, in key order: every stored login of "passwords" goes to
// login_step (as a value it changes in place); every member list of
// "identification" and the value of every other key go to
// list_step(value text, depth, out), which appends what becomes of it. A
// "passwords" that is no list or an "identification" that is no object ends
// the command.
template <class LoginStep, class ListStep>
void rewrite_record(std::string_view record, std::string& out, LoginStep login_step, ListStep list_step) {
    auto append_key = [&out](const std::string& key) {
        append_compact(out, Json(key));
        out.push_back(':');
    };
    out.push_back('{');
    const char* separator = "";
    for (const auto& [key, value] : read_object_members(record)) {
        out += separator;
        separator = ",";
        append_key(key);
        if (key == "passwords") {
            if (!is_list_text(value)) fail("passwords is not a list");
            rewrite_list(value, 1, out, login_step);
        } else if (key == "identification") {
            if (!is_object_text(value)) fail("identification is not an object");
            out.push_back('{');
            const char* member_separator = "";
            for (const auto& [member_key, member_value] : read_object_members(value, 1)) {
                out += member_separator;
                member_separator = ",";
                append_key(member_key);
                list_step(member_value, 2, out);
            }
            out.push_back('}');
        } else {
            list_step(value, 1, out);
        }
    }
    out.push_back('}');
}

}  // namespace tq

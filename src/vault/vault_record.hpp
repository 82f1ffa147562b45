#pragma once

#include "core/failure.hpp"
#include "core/json_rules.hpp"

namespace tq {

// Visits a vault record in key order: every stored login of "passwords"
// goes to login_step; every member list of "identification" and the value
// of every other key go to list_step. A "passwords" that is no list or an
// "identification" that is no object ends the command.
template <class LoginStep, class ListStep>
void walk_record(Json& record, LoginStep login_step, ListStep list_step) {
    if (!record.is_object()) fail("vault record is not an object");
    for (auto entry = record.begin(); entry != record.end(); ++entry) {
        Json& value = entry.value();
        if (entry.key() == "passwords") {
            if (!value.is_array()) fail("passwords is not a list");
            for (Json& login : value) login_step(login);
        } else if (entry.key() == "identification") {
            if (!value.is_object()) fail("identification is not an object");
            for (Json& member_list : value) list_step(member_list);
        } else {
            list_step(value);
        }
    }
}

}  // namespace tq

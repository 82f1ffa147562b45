#pragma once

#include "app/command_table.hpp"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace tq::testing {

// A body that takes a command's place in a test.
struct StandIn {
    std::string_view command;
    CommandBody body;
};

// The real command table with these commands' bodies replaced by stand-ins
// that run wherever the working directory stands; a command that touches
// no folder still runs beside the others.
[[nodiscard]] std::vector<CommandRow> table_with(std::initializer_list<StandIn> stand_ins);

}  // namespace tq::testing

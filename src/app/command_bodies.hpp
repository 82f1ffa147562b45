#pragma once

#include "app/command_call.hpp"

namespace tq {

// Every command body of the program, by command name.
[[nodiscard]] CommandBodies all_command_bodies();

}  // namespace tq

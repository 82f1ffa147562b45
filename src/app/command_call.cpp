/*
 * Gives a command body the shared login state, or fails when none was granted.
 */
#include "app/command_call.hpp"

#include "core/failure.hpp"

namespace tq {

Storage& granted_storage(const CommandCall& call) {
    if (call.storage == nullptr) fail("this command does not take the shared login state");
    return *call.storage;
}

}  // namespace tq

/*
 * Ends the running command by throwing CommandFailure with the reason.
 */
#include "core/failure.hpp"

namespace tq {

void fail(const std::string& why) { throw CommandFailure(why); }

}  // namespace tq

#pragma once

#include <stdexcept>
#include <string>

namespace tq {

// Thrown by a command body to end its task without an answer. The task
// catches every exception alike; this type only names the intent.
class CommandFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const std::string& why) { throw CommandFailure(why); }

}  // namespace tq

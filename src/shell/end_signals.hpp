#pragma once

#include <glib.h>

#include <array>

namespace tq {

// While it lives, SIGTERM, SIGINT and SIGHUP (a session's logout, Ctrl+C, a
// closed terminal) no longer kill the process. On the GTK main loop each
// closes every window and ends the application's run, as closing the
// window does; a signal that comes while no loop runs (the last saves
// finishing) waits, and the process ends as it would have.
class EndOnSignals {
public:
    EndOnSignals();
    EndOnSignals(const EndOnSignals&) = delete;
    EndOnSignals& operator=(const EndOnSignals&) = delete;
    ~EndOnSignals();

private:
    std::array<guint, 3> sources_{};
};

}  // namespace tq

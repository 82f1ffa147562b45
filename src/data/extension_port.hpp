#pragma once

#include "core/pending_call.hpp"
#include "platform/context.hpp"

#include <filesystem>
#include <string>

namespace tq {

// What the port hands every client: "TVQLQUELLARS", the folder's path cut
// before its last "/", and "/dat". From the profile chooser's index_root
// that names the base folder's data folder.
[[nodiscard]] std::string port_text(const std::filesystem::path& working_directory);

// Listens on 127.0.0.1 at the settings' port for the sync window, sending
// every client the port text and then its end, whatever the client sends;
// answers "timeout" when the window is over, or "fail" when a send fails
// (the port then closes at once). A port that cannot be opened ends the
// call without an answer. The waits hold no thread.
void sync(Context& context, const PendingCall& call);

}  // namespace tq

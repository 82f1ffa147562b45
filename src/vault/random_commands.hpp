#pragma once

#include "platform/context.hpp"

#include <string>

namespace tq {

// The page's random and digest commands.
[[nodiscard]] std::string get_random(const std::string& data, Context& context);
[[nodiscard]] std::string get_sha256(const std::string& data);
[[nodiscard]] std::string get_sha512(const std::string& data);

}  // namespace tq

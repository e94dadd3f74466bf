#pragma once
// Reads a reply chunk the way the app does: a bare Lua 5.1 state (no libraries), the chunk
// run, the global "data" copied out. Numbers stay numbers here, so tests see what was sent.
#include <optional>
#include <string_view>

#include "platform/foundation/value.h"

namespace gateway_test {

// The value of "data", or nullopt when the chunk does not load or run.
std::optional<platform::Value> runReplyChunk(std::string_view chunk);

}  // namespace gateway_test

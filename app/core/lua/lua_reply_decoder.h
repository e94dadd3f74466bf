#pragma once
// The transport's reply decoder: a reply body is a Lua 5.1 chunk that assigns the global
// "data"; its table becomes the reply dictionary.
#include <optional>

#include "platform/foundation/value.h"

// The "data" table as a dictionary (an empty object for data = {}), or nullopt when the body
// did not load or run (syntax error, run-time error, yield, a refused precompiled chunk, the
// instruction or memory limit), when "data" is not a table, or when that table failed to copy
// (for example a positional key outside its length).
std::optional<platform::Value> decodeLuaReply(const platform::Bytes& bytes);

// `service:decodeResponse:`: as decodeLuaReply, with every failure read as an empty
// dictionary. Never fails.
platform::Value decodeResponse(const platform::Bytes& bytes);

#pragma once
// Reply bodies: a Lua 5.1 chunk that assigns the global "data", as source text or compiled.
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace sim {

// A Lua string literal holding exactly these bytes (quotes, newlines, NUL, "]]" included).
std::string luaQuoted(std::string_view bytes);

// A Lua expression for the value: objects become tables with named keys, arrays tables with
// positional items, binary data a string, null nil.
std::string luaExpression(const platform::Value& value);

// `data = <expression>`.
std::string luaReplySource(const platform::Value& data);

// The chunk compiled by Lua 5.1 (lua_dump), or nullopt when the source does not compile.
std::optional<std::string> luaCompile(std::string_view source);

}  // namespace sim

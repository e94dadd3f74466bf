/*
 * Runs a Lua chunk in a fresh state and copies its global "data" into a platform::Value.
 * runReplyChunk loads and runs the chunk, then toValue walks the value recursively, turning nested
 * tables into arrays or objects.
 */
#include "tests/sim/gateway/lua_data.h"

#include <cmath>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace gateway_test {
namespace {

platform::Value toValue(lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TBOOLEAN:
      return lua_toboolean(state, index) != 0;
    case LUA_TNUMBER: {
      const double number = lua_tonumber(state, index);
      // Whole numbers below 9e15 in magnitude become int64, so 20000000000 comes back as an
      // integer, while 0.5 stays a double.
      if (std::floor(number) == number && std::fabs(number) < 9e15) return static_cast<int64_t>(number);
      return number;
    }
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(state, index, &length);
      return std::string(text, length);
    }
    case LUA_TTABLE: {
      // A negative index is made absolute, because the pushes below would shift what -1 refers to.
      const int table = index < 0 ? lua_gettop(state) + index + 1 : index;
      const size_t length = lua_objlen(state, table);
      // A table with a sequence part becomes an array of items 1..length, and other entries are
      // ignored. An empty table becomes an object.
      platform::Value out = length > 0 ? platform::Value::array() : platform::Value::object();
      if (length > 0) {
        for (size_t i = 1; i <= length; ++i) {
          lua_rawgeti(state, table, static_cast<int>(i));
          out.push_back(toValue(state, -1));
          lua_pop(state, 1);
        }
        return out;
      }
      lua_pushnil(state);
      while (lua_next(state, table) != 0) {
        // Only string keys are kept.
        if (lua_type(state, -2) == LUA_TSTRING) {
          size_t length = 0;
          const char* key = lua_tolstring(state, -2, &length);
          out[std::string(key, length)] = toValue(state, -1);
        }
        lua_pop(state, 1);
      }
      return out;
    }
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<platform::Value> runReplyChunk(std::string_view chunk) {
  lua_State* state = luaL_newstate();
  std::optional<platform::Value> data;
  if (luaL_loadbuffer(state, chunk.data(), chunk.size(), "getdata") == 0 && lua_pcall(state, 0, 0, 0) == 0) {
    lua_getglobal(state, "data");
    data = toValue(state, -1);
  }
  // The state can be closed here because toValue has already copied every string out.
  lua_close(state);
  return data;
}

}  // namespace gateway_test

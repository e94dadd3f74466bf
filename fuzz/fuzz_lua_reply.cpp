// Reply bodies for the Lua reply decoder. The first byte picks a mode:
//   even: the rest is the body as it stands (source text, or a precompiled chunk from the corpus);
//   odd:  the second byte picks a chunk compiled from a reply-like source, and each further
//         5 bytes (instruction index, instruction) overwrite one of its main function's
//         instructions, so that damaged code gets past the container checks and meets the
//         verifier and the VM.
// Whatever comes back must be an object whose texts are valid UTF-8 (dump() throws otherwise).
#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/lua/lua_reply_decoder.h"

namespace {

const char* const kTemplates[] = {
    R"(data = {responseCode = "00", rows = {{a = 1, b = "x"}, {a = true}}, n = 2.5})",
    "local t = {} for i = 1, 5 do t[i] = {i, k = 'v' .. i} end data = {l = t}",
    "local up = {1, 2} local f = function() up = 3 return up end data = {l = {f(), 2, 3}, m = {up}}",
    "local function it(s, c) if c < s then return c + 1 end end local o = {} for v in it, 3, 0 do o[#o + 1] = v end data = {o = o}",
    "local n = 0 repeat local k = n n = n + 1 local f = function() return k end until f() >= 3 data = {n = n, l = {1, 2, 3}}",
};

std::vector<platform::Bytes> compiledTemplates;

int collect(lua_State*, const void* p, size_t size, void* out) {
  auto* bytes = static_cast<platform::Bytes*>(out);
  bytes->insert(bytes->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
  return 0;
}

void compileTemplates() {
  for (const char* source : kTemplates) {
    lua_State* L = luaL_newstate();
    platform::Bytes chunk;
    if (luaL_loadstring(L, source) == 0) lua_dump(L, collect, &chunk);
    lua_close(L);
    if (!chunk.empty()) compiledTemplates.push_back(std::move(chunk));
  }
}

// Overwrites instructions of the main function (its code follows the header, the source
// name, two line numbers, four size bytes and the instruction count).
platform::Bytes damagedTemplate(const uint8_t* data, size_t size) {
  platform::Bytes chunk = compiledTemplates[data[0] % compiledTemplates.size()];
  size_t sourceLength;
  std::memcpy(&sourceLength, chunk.data() + 12, sizeof sourceLength);
  size_t countAt = 12 + sizeof(size_t) + sourceLength + 12;
  int count;
  std::memcpy(&count, chunk.data() + countAt, sizeof count);
  for (size_t at = 1; at + 5 <= size; at += 5) {
    size_t pc = data[at] % static_cast<size_t>(count);
    std::memcpy(chunk.data() + countAt + 4 + 4 * pc, data + at + 1, 4);
  }
  return chunk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (compiledTemplates.empty()) compileTemplates();
  if (size == 0) return 0;
  platform::Bytes body = (data[0] & 1) && size > 1 ? damagedTemplate(data + 1, size - 1)
                                                   : platform::Bytes(data + 1, data + size);
  std::optional<platform::Value> reply = decodeLuaReply(body);
  if (reply) {
    if (!reply->is_object()) __builtin_trap();
    (void)reply->dump();
  }
  if (!decodeResponse(body).is_object()) __builtin_trap();
  return 0;
}

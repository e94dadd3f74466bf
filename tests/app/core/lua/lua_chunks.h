#pragma once
// Reply bodies for the decoder's tests: source text, real precompiled chunks from this
// build's compiler, and surgery on their instructions.
#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"
#include "sim/gateway/lua_reply.h"

namespace lua_chunks {

inline platform::Bytes bytesOf(std::string_view text) { return platform::Bytes(text.begin(), text.end()); }

// Compiles source into the precompiled form lua_dump writes; empty when it does not compile.
inline platform::Bytes compile(std::string_view source) {
  auto chunk = sim::luaCompile(source);
  return chunk ? bytesOf(*chunk) : platform::Bytes();
}

// Whether the stock loader takes the bytes (without running them).
inline bool stockLoaderAccepts(const platform::Bytes& chunk) {
  lua_State* L = luaL_newstate();
  bool loaded = luaL_loadbuffer(L, reinterpret_cast<const char*>(chunk.data()), chunk.size(), "reply") == 0;
  lua_close(L);
  return loaded;
}

// Lua 5.1 opcodes used by the tests.
enum Opcode : uint32_t {
  kMove = 0, kLoadK = 1, kNewTable = 10, kJmp = 22, kForLoop = 31, kForPrep = 32, kSetList = 34,
};

inline uint32_t abc(uint32_t op, uint32_t a, uint32_t b, uint32_t c) { return op | a << 6 | c << 14 | b << 23; }
inline uint32_t asbx(uint32_t op, uint32_t a, int sbx) { return op | a << 6 | static_cast<uint32_t>(sbx + 0x1FFFF) << 14; }
inline uint32_t opcodeOf(uint32_t instruction) { return instruction & 0x3F; }
inline int sbxOf(uint32_t instruction) { return static_cast<int>(instruction >> 14) - 0x1FFFF; }

// The main function's instructions inside a dumped chunk (header, source name, two line
// numbers, four size bytes, then the instruction count and the instructions).
class MainCode {
 public:
  explicit MainCode(platform::Bytes& chunk) : chunk_(chunk) {
    size_t sourceLength;
    std::memcpy(&sourceLength, chunk.data() + 12, sizeof sourceLength);
    size_t countAt = 12 + sizeof(size_t) + sourceLength + 4 + 4 + 4;
    int count;
    std::memcpy(&count, chunk.data() + countAt, sizeof count);
    count_ = static_cast<size_t>(count);
    codeAt_ = countAt + 4;
  }
  size_t size() const { return count_; }
  uint32_t at(size_t pc) const {
    uint32_t instruction;
    std::memcpy(&instruction, chunk_.data() + codeAt_ + 4 * pc, 4);
    return instruction;
  }
  void set(size_t pc, uint32_t instruction) { std::memcpy(chunk_.data() + codeAt_ + 4 * pc, &instruction, 4); }
  // The first instruction with this opcode.
  size_t find(uint32_t op) const {
    for (size_t pc = 0; pc < count_; ++pc) {
      if (opcodeOf(at(pc)) == op) return pc;
    }
    return count_;
  }

 private:
  platform::Bytes& chunk_;
  size_t count_;
  size_t codeAt_;
};

// The same value with every object's keys in sorted order, so that replies compare equal
// whatever order the Lua traversal gave.
inline platform::Value sortedKeys(const platform::Value& value) {
  if (value.is_array()) {
    platform::Value out = platform::Value::array();
    for (const auto& element : value) out.push_back(sortedKeys(element));
    return out;
  }
  if (!value.is_object()) return value;
  std::vector<std::string> keys;
  for (const auto& [key, element] : value.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  platform::Value out = platform::Value::object();
  for (const auto& key : keys) out[key] = sortedKeys(value.at(key));
  return out;
}

}  // namespace lua_chunks

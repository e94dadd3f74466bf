#include <algorithm>
#include <climits>
#include <cstdlib>
#include <lua.hpp>
#include <memory>

#include "app/core/lua/lua_bytecode_verifier.h"
#include "app/core/lua/lua_tree.h"

namespace {

// What the state's allocator and hook share; reached from either through the allocator's
// user data.
struct Sandbox {
  size_t used = 0;
  size_t limit = 0;
  bool memoryRefused = false;
  bool instructionLimitHit = false;
};

void* cappedAllocate(void* userData, void* block, size_t oldSize, size_t newSize) {
  auto* sandbox = static_cast<Sandbox*>(userData);
  if (newSize == 0) {
    std::free(block);
    sandbox->used -= oldSize;
    return nullptr;
  }
  if (newSize > oldSize && newSize - oldSize > sandbox->limit - sandbox->used) {
    sandbox->memoryRefused = true;
    return nullptr;
  }
  void* moved = std::realloc(block, newSize);
  if (moved == nullptr) {
    // Lua does not expect a shrink to fail; keep the larger block.
    return newSize <= oldSize ? block : nullptr;
  }
  sandbox->used = sandbox->used - oldSize + newSize;
  return moved;
}

void stopRunaway(lua_State* L, lua_Debug*) {
  void* userData = nullptr;
  lua_getallocf(L, &userData);
  static_cast<Sandbox*>(userData)->instructionLimitHit = true;
  luaL_error(L, "instruction limit reached");
}

struct WholeBuffer {
  const char* bytes;
  size_t length;
};

const char* readWhole(lua_State*, void* data, size_t* size) {
  auto* buffer = static_cast<WholeBuffer*>(data);
  *size = buffer->length;
  buffer->length = 0;
  return *size ? buffer->bytes : nullptr;
}

struct StateCloser {
  void operator()(lua_State* L) const { lua_close(L); }
};

LuaReplyFailure runFailure(const Sandbox& sandbox, int status) {
  if (sandbox.instructionLimitHit) return LuaReplyFailure::InstructionLimit;
  if (status == LUA_ERRMEM || sandbox.memoryRefused) return LuaReplyFailure::MemoryLimit;
  if (status == LUA_YIELD) return LuaReplyFailure::Yield;
  return LuaReplyFailure::Run;
}

}  // namespace

std::unique_ptr<LuaTreeNode> decode_lua_response(const uint8_t* bytes, size_t length, const char* globalName,
                                                 const LuaReplyLimits& limits, LuaReplyFailure* failure) {
  LuaReplyFailure ignored;
  LuaReplyFailure& outcome = failure ? *failure : ignored;
  outcome = LuaReplyFailure::None;

  // The loader's own check of precompiled code leaves holes that let crafted bytecode reach
  // memory outside Lua's values, so ours runs first.
  if (length > 0 && bytes[0] == 0x1B && !verifyPrecompiledChunk(bytes, length)) {
    outcome = LuaReplyFailure::Load;
    return nullptr;
  }

  // No library is opened: a reply can only use the core language.
  Sandbox sandbox;
  sandbox.limit = limits.maxMemoryBytes;
  std::unique_ptr<lua_State, StateCloser> state(lua_newstate(cappedAllocate, &sandbox));
  if (!state) {
    outcome = LuaReplyFailure::MemoryLimit;
    return nullptr;
  }
  lua_State* L = state.get();
  lua_State* thread = lua_newthread(L);
  lua_sethook(thread, stopRunaway, LUA_MASKCOUNT,
              static_cast<int>(std::min<uint64_t>(std::max<uint64_t>(limits.maxInstructions, 1), INT_MAX)));

  WholeBuffer buffer{reinterpret_cast<const char*>(bytes), length};
  int status = lua_load(thread, readWhole, &buffer, "getdata");
  if (status != 0) {
    outcome = status == LUA_ERRMEM ? LuaReplyFailure::MemoryLimit : LuaReplyFailure::Load;
    return nullptr;
  }
  status = lua_resume(thread, 0);
  if (status != 0) {
    outcome = runFailure(sandbox, status);
    return nullptr;
  }

  // The chunk is done. The copy below calls Lua outside any protected call, where an
  // allocation failure would end the process, so the cap no longer applies; what the copy
  // may allocate in the state (stack slots, registry references) is bounded by what the
  // chunk built within the cap.
  sandbox.limit = SIZE_MAX;
  lua_sethook(thread, nullptr, 0, 0);
  lua_pushstring(L, globalName);
  lua_rawget(L, LUA_GLOBALSINDEX);
  bool overBudget = false;
  auto tree = lua_value_to_tree(L, limits, &overBudget);
  if (!tree) outcome = overBudget ? LuaReplyFailure::TreeLimit : LuaReplyFailure::Unconvertible;
  return tree;
}

std::unique_ptr<LuaTreeNode> decode_lua_response(const uint8_t* bytes, size_t length,
                                                 const char* globalName) {
  return decode_lua_response(bytes, length, globalName, LuaReplyLimits{}, nullptr);
}

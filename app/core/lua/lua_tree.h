#pragma once
// A reply's "data" value copied out of its Lua state into plain values that own their memory,
// so the state can be closed before the reply is turned into dictionaries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

enum class LuaTreeKind : int32_t {
  Unset = -1,
  Nil = 0,
  Boolean = 1,
  Number = 3,
  String = 4,
  Table = 5,
  FunctionReference = 6,
  LightPointer = 7,
};

// A function kept in the registry of the state it came from. The state is gone by the time
// anyone reads the tree, so the reference is never released.
struct LuaFunctionReference {
  int32_t registryReference = 0;
  int32_t useCount = 1;
};

struct LuaTreeTable;

struct LuaTreeNode {
  LuaTreeKind kind = LuaTreeKind::Unset;
  double number = 0;
  int32_t boolean = 0;
  std::unique_ptr<LuaFunctionReference> functionReference;
  std::string string;                   // bytes up to the value's first NUL
  std::unique_ptr<LuaTreeTable> table;  // empty when the table failed
  void* lightPointer = nullptr;

  bool isIntactTable() const { return kind == LuaTreeKind::Table && table != nullptr; }
};

struct LuaTreeNamedEntry {
  std::string key;  // bytes up to the key's first NUL
  std::unique_ptr<LuaTreeNode> value;
};

struct LuaTreeTable {
  // Slot k-1 holds position k, for k from 1 to the Lua length; a slot may stay empty.
  std::vector<std::unique_ptr<LuaTreeNode>> items;
  int32_t itemCount = 0;  // the Lua length of the table
  // Newest first (the reverse of the traversal order); keys are unique.
  std::vector<LuaTreeNamedEntry> named;
};

// Bounds that keep a hostile reply from exhausting the process.
struct LuaReplyLimits {
  uint64_t maxInstructions = 10'000'000;
  size_t maxMemoryBytes = 64u << 20;  // the Lua state's own heap
  size_t maxTreeBytes = 64u << 20;    // the copied tree, shared values counted at every use
  int maxDepth = 200;                 // tables nested deeper fail
};

enum class LuaReplyFailure {
  None,
  Load,  // not Lua source, syntax error, or a precompiled chunk that was refused
  Run,   // run-time error
  Yield,
  InstructionLimit,
  MemoryLimit,
  TreeLimit,
  Unconvertible,  // the global holds a value of a kind the tree cannot hold
};

// Runs the reply and copies the named global out. Empty when the chunk cannot be loaded or
// run, when a limit is exceeded, or when the global's value cannot be converted.
std::unique_ptr<LuaTreeNode> decode_lua_response(const uint8_t* bytes, size_t length, const char* globalName);
std::unique_ptr<LuaTreeNode> decode_lua_response(const uint8_t* bytes, size_t length, const char* globalName,
                                                 const LuaReplyLimits& limits, LuaReplyFailure* failure);

// Converts the value on top of the stack (left in place). Empty for a full userdata or a
// thread, and when the copy would outgrow limits.maxTreeBytes. A table that contains itself
// or lies deeper than limits.maxDepth is kept as a failed (empty) table node.
std::unique_ptr<LuaTreeNode> lua_value_to_tree(lua_State* L);
std::unique_ptr<LuaTreeNode> lua_value_to_tree(lua_State* L, const LuaReplyLimits& limits, bool* overBudget);

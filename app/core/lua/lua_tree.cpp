#include "app/core/lua/lua_tree.h"

#include <algorithm>
#include <cstring>
#include <lua.hpp>
#include <unordered_map>

namespace {

// Copies one Lua value at a time. The walk uses raw access only, so no Lua code runs while it
// copies. Every node, slot and byte is charged against a budget that is never refunded: a
// table shared many times over (a DAG of n levels holds 2^n paths) is paid for at each use, so
// the budget bounds the work as well as the copy.
class TreeBuilder {
 public:
  TreeBuilder(lua_State* L, const LuaReplyLimits& limits)
      : L_(L), remaining_(limits.maxTreeBytes), maxDepth_(limits.maxDepth) {}

  std::unique_ptr<LuaTreeNode> convertTop(int depth);
  bool overBudget() const { return overBudget_; }

 private:
  std::unique_ptr<LuaTreeTable> convertTable(int depth);
  bool charge(size_t bytes);

  lua_State* L_;
  size_t remaining_;
  int maxDepth_;
  bool overBudget_ = false;
  std::vector<const void*> path_;  // the tables being copied, outermost first
};

// Keys are unique in a Lua table, but the copy stops at a key's first NUL, so "a" and "a\0b"
// become the same key. The later one replaces the earlier, which is left as a hole (no value)
// and swept out when the table is done. The index is only built once such a key shows up.
class NamedEntries {
 public:
  explicit NamedEntries(std::vector<LuaTreeNamedEntry>& entries) : entries_(entries) {}

  void add(const char* key, size_t keyLength, std::unique_ptr<LuaTreeNode> value) {
    size_t copied = strnlen(key, keyLength);
    if (copied < keyLength && !indexed_) {
      for (size_t i = 0; i < entries_.size(); ++i) positions_.emplace(entries_[i].key, i);
      indexed_ = true;
    }
    std::string name(key, copied);
    if (indexed_) {
      auto [it, inserted] = positions_.try_emplace(name, entries_.size());
      if (!inserted) {
        entries_[it->second].value.reset();
        it->second = entries_.size();
        holes_ = true;
      }
    }
    entries_.push_back({std::move(name), std::move(value)});
  }

  // Newest first.
  void finish() {
    if (holes_) {
      std::erase_if(entries_, [](const LuaTreeNamedEntry& entry) { return entry.value == nullptr; });
    }
    std::reverse(entries_.begin(), entries_.end());
  }

 private:
  std::vector<LuaTreeNamedEntry>& entries_;
  std::unordered_map<std::string, size_t> positions_;
  bool indexed_ = false;
  bool holes_ = false;
};

// Lua reads a string as a number with strtod, which cannot start with '_' or with a letter
// other than those that begin "inf" and "nan"; most field names are ruled out without it.
bool mayReadAsNumber(const char* text) {
  char first = text[0];
  bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
  if (first == '_') return false;
  return !letter || first == 'i' || first == 'I' || first == 'n' || first == 'N';
}

bool TreeBuilder::charge(size_t bytes) {
  if (overBudget_ || bytes > remaining_) {
    overBudget_ = true;
    return false;
  }
  remaining_ -= bytes;
  return true;
}

std::unique_ptr<LuaTreeNode> TreeBuilder::convertTop(int depth) {
  int type = lua_type(L_, -1);
  if (type == LUA_TNONE || type == LUA_TUSERDATA || type == LUA_TTHREAD) return nullptr;
  if (!charge(sizeof(LuaTreeNode))) return nullptr;

  auto node = std::make_unique<LuaTreeNode>();
  switch (type) {
    case LUA_TNIL:
      node->kind = LuaTreeKind::Nil;
      break;
    case LUA_TBOOLEAN:
      node->kind = LuaTreeKind::Boolean;
      node->boolean = lua_toboolean(L_, -1);
      break;
    case LUA_TNUMBER:
      node->kind = LuaTreeKind::Number;
      node->number = lua_tonumber(L_, -1);
      break;
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(L_, -1, &length);
      size_t copied = strnlen(text, length);
      if (!charge(copied)) return nullptr;
      node->kind = LuaTreeKind::String;
      node->string.assign(text, copied);
      break;
    }
    case LUA_TFUNCTION:
      if (!lua_checkstack(L_, 1) || !charge(sizeof(LuaFunctionReference))) return nullptr;
      node->kind = LuaTreeKind::FunctionReference;
      lua_pushvalue(L_, -1);
      node->functionReference = std::make_unique<LuaFunctionReference>();
      node->functionReference->registryReference = luaL_ref(L_, LUA_REGISTRYINDEX);
      break;
    case LUA_TLIGHTUSERDATA:
      node->kind = LuaTreeKind::LightPointer;
      node->lightPointer = lua_touserdata(L_, -1);
      break;
    case LUA_TTABLE:
      node->kind = LuaTreeKind::Table;
      node->table = convertTable(depth);
      if (overBudget_) return nullptr;
      break;
  }
  return node;
}

// Empty when the table fails: a positional key outside 1..length (or one more than the
// length), a value that cannot be copied, a table already being copied further out (a cycle),
// or nesting deeper than the limit.
std::unique_ptr<LuaTreeTable> TreeBuilder::convertTable(int depth) {
  const void* identity = lua_topointer(L_, -1);
  if (depth >= maxDepth_ || std::find(path_.begin(), path_.end(), identity) != path_.end()) return nullptr;
  // Room for a key, its value and the copy pushed for a function reference.
  if (!lua_checkstack(L_, 3)) return nullptr;

  size_t length = lua_objlen(L_, -1);
  if (length > INT32_MAX || !charge(sizeof(LuaTreeTable) + length * sizeof(std::unique_ptr<LuaTreeNode>))) {
    return nullptr;
  }
  auto table = std::make_unique<LuaTreeTable>();
  table->itemCount = static_cast<int32_t>(length);
  table->items.resize(length);
  NamedEntries named(table->named);

  path_.push_back(identity);
  int tableIndex = lua_gettop(L_);
  size_t positionalSeen = 0;
  bool failed = false;
  lua_pushnil(L_);
  while (lua_next(L_, tableIndex) != 0) {
    int keyType = lua_type(L_, -2);
    size_t keyLength = 0;
    const char* key = keyType == LUA_TSTRING ? lua_tolstring(L_, -2, &keyLength) : nullptr;
    // lua_isnumber and lua_tonumber leave a string key as it is, which lua_next needs.
    if (keyType == LUA_TNUMBER || (key && mayReadAsNumber(key) && lua_isnumber(L_, -2))) {
      double position = lua_tonumber(L_, -2);
      // Truncated toward zero, a position must land in 1..length; NaN lands nowhere.
      if (++positionalSeen > length || !(position >= 1 && position < static_cast<double>(length) + 1)) {
        failed = true;
      } else if (auto value = convertTop(depth + 1)) {
        table->items[static_cast<size_t>(position) - 1] = std::move(value);
      } else {
        failed = true;
      }
    } else if (key) {
      auto value = convertTop(depth + 1);
      if (value && charge(sizeof(LuaTreeNamedEntry) + keyLength)) {
        named.add(key, keyLength, std::move(value));
      } else {
        failed = true;
      }
    }
    if (failed) {
      lua_pop(L_, 2);
      break;
    }
    lua_pop(L_, 1);
  }
  path_.pop_back();
  if (failed) return nullptr;
  named.finish();
  return table;
}

}  // namespace

std::unique_ptr<LuaTreeNode> lua_value_to_tree(lua_State* L, const LuaReplyLimits& limits, bool* overBudget) {
  TreeBuilder builder(L, limits);
  auto node = builder.convertTop(0);
  if (overBudget) *overBudget = builder.overBudget();
  if (builder.overBudget()) return nullptr;
  return node;
}

std::unique_ptr<LuaTreeNode> lua_value_to_tree(lua_State* L) {
  return lua_value_to_tree(L, LuaReplyLimits{}, nullptr);
}

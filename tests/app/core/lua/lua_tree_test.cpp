// The tree copied out of a Lua state: its shape, and the tables it refuses.
#include "app/core/lua/lua_tree.h"

#include <gtest/gtest.h>

#include "tests/app/core/lua/lua_chunks.h"

namespace {

// Each test gets its own state from luaL_newstate, which opens no standard library. The state is
// closed after the test.
class LuaTree : public ::testing::Test {
 protected:
  void SetUp() override { L = luaL_newstate(); }
  void TearDown() override { lua_close(L); }

  // Runs the source, which leaves one value on the stack with "return", and copies it.
  std::unique_ptr<LuaTreeNode> treeOf(const char* source, const LuaReplyLimits& limits = {},
                                      bool* overBudget = nullptr) {
    // Any load or run error is reported through the expectations, and the copy still runs on
    // whatever the stack holds.
    EXPECT_EQ(luaL_loadstring(L, source), 0);
    // Asks for exactly one result, so the returned value is on top for lua_value_to_tree.
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    // The copy must leave the stack height exactly as it found it. A leak or over-pop would show
    // up here.
    int top = lua_gettop(L);
    auto tree = lua_value_to_tree(L, limits, overBudget);
    EXPECT_EQ(lua_gettop(L), top);
    // Pops the returned value, so repeated treeOf calls in one test start from the same stack
    // height.
    lua_pop(L, 1);
    return tree;
  }

  lua_State* L = nullptr;
};

// Linear search of the named entries that returns the first match, or nullptr when no entry has
// that key.
const LuaTreeNode* named(const LuaTreeNode& table, const std::string& key) {
  for (const auto& entry : table.table->named) {
    if (entry.key == key) return entry.value.get();
  }
  return nullptr;
}

TEST_F(LuaTree, KeepsEveryKindWithItsValue) {
  // A light userdata is reachable only from C, so it is set as a global for the chunk to store
  // under "p".
  lua_pushlightuserdata(L, this);
  lua_setglobal(L, "light");
  auto tree = treeOf("return {1.25, 'text', true, n = 7, f = function() end, p = light, e = {}}");
  ASSERT_TRUE(tree && tree->isIntactTable());
  const LuaTreeTable& t = *tree->table;
  // Only the three positional values count. The named keys n, f, p and e do not.
  ASSERT_EQ(t.itemCount, 3);
  ASSERT_EQ(t.items.size(), 3u);
  EXPECT_EQ(t.items[0]->kind, LuaTreeKind::Number);
  EXPECT_EQ(t.items[0]->number, 1.25);
  EXPECT_EQ(t.items[1]->kind, LuaTreeKind::String);
  EXPECT_EQ(t.items[1]->string, "text");
  EXPECT_EQ(t.items[2]->kind, LuaTreeKind::Boolean);
  EXPECT_NE(t.items[2]->boolean, 0);

  const LuaTreeNode* f = named(*tree, "f");
  ASSERT_TRUE(f && f->functionReference);
  EXPECT_EQ(f->kind, LuaTreeKind::FunctionReference);
  EXPECT_EQ(f->functionReference->useCount, 1);
  // The function is held as a registry reference. Fetching it proves the reference is live, and
  // the pop keeps the stack balanced.
  lua_rawgeti(L, LUA_REGISTRYINDEX, f->functionReference->registryReference);
  EXPECT_TRUE(lua_isfunction(L, -1));
  lua_pop(L, 1);

  const LuaTreeNode* p = named(*tree, "p");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, LuaTreeKind::LightPointer);
  EXPECT_EQ(p->lightPointer, this);
  EXPECT_EQ(named(*tree, "n")->number, 7);
  ASSERT_TRUE(named(*tree, "e")->isIntactTable());
  EXPECT_EQ(named(*tree, "e")->table->itemCount, 0);
}

// The keys and string values of global T in Lua's traversal order.
std::vector<std::pair<std::string, std::string>> traversalOf(lua_State* L) {
  std::vector<std::pair<std::string, std::string>> order;
  lua_getglobal(L, "T");
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    size_t keyLength = 0, valueLength = 0;
    const char* key = lua_tolstring(L, -2, &keyLength);
    const char* value = lua_tolstring(L, -1, &valueLength);
    order.emplace_back(std::string(key, keyLength), std::string(value, valueLength));
    // Pops the value and keeps the key, which lua_next needs to find the next entry.
    lua_pop(L, 1);
  }
  // Pops T itself, leaving the stack as it was on entry.
  lua_pop(L, 1);
  return order;
}

TEST_F(LuaTree, NamedEntriesComeNewestFirst) {
  ASSERT_EQ(luaL_dostring(L, "T = {a = '1', b = '2', c = '3', d = '4', e = '5'}"), 0);
  auto traversal = traversalOf(L);
  auto tree = treeOf("return T");
  ASSERT_TRUE(tree && tree->isIntactTable());
  std::vector<std::string> keys, expected;
  for (const auto& entry : tree->table->named) keys.push_back(entry.key);
  // The expected order is Lua's traversal order reversed: the last key lua_next visits comes first
  // in the tree.
  for (auto it = traversal.rbegin(); it != traversal.rend(); ++it) expected.push_back(it->first);
  EXPECT_EQ(keys, expected);
}

TEST_F(LuaTree, KeysThatMeetAtTheirFirstNulKeepTheLastValue) {
  ASSERT_EQ(luaL_dostring(L, "T = {a = 'plain', ['a\\0x'] = 'x', ['a\\0y'] = 'y', b = 'other', c = 'c'}"), 0);
  auto traversal = traversalOf(L);
  std::string lastForA;
  std::vector<std::string> expected;  // newest first, one "a"
  // Each key is cut at its first NUL, and its earlier place in the list is dropped before it is
  // put at the front. The list ends up newest first, with one "a" standing where its last
  // traversal puts it. lastForA ends up holding the value of the last-traversed key that cuts to
  // "a".
  for (const auto& [key, value] : traversal) {
    std::string cut = key.substr(0, key.find('\0'));
    if (cut == "a") lastForA = value;
    std::erase(expected, cut);
    expected.insert(expected.begin(), cut);
  }
  auto tree = treeOf("return T");
  ASSERT_TRUE(tree && tree->isIntactTable());
  std::vector<std::string> keys;
  for (const auto& entry : tree->table->named) keys.push_back(entry.key);
  EXPECT_EQ(keys, expected);
  const LuaTreeNode* a = named(*tree, "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->string, lastForA);
}

// A failed table is not dropped. It stays as a Table node with a null table, and in a list it
// keeps its position, so the list still has 2 items.
TEST_F(LuaTree, FailedTablesStayAsEmptyNodesInTheirParent) {
  auto tree = treeOf("return {bad = {[0] = 1}, list = {'x', {1, [3] = 3}}}");
  ASSERT_TRUE(tree && tree->isIntactTable());
  const LuaTreeNode* bad = named(*tree, "bad");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->kind, LuaTreeKind::Table);
  EXPECT_EQ(bad->table, nullptr);
  const LuaTreeNode* list = named(*tree, "list");
  ASSERT_TRUE(list && list->isIntactTable());
  ASSERT_EQ(list->table->items.size(), 2u);
  EXPECT_EQ(list->table->items[1]->kind, LuaTreeKind::Table);
  EXPECT_EQ(list->table->items[1]->table, nullptr);
}

// A full userdata is unsupported. Copied alone it gives nothing. Inside a table it fails only that
// table, and the outer table keeps its other fields.
TEST_F(LuaTree, UnsupportedValueFailsItsTableAndIsNothingAlone) {
  lua_newuserdata(L, 8);
  lua_setglobal(L, "u");
  EXPECT_EQ(treeOf("return u"), nullptr);
  auto tree = treeOf("return {inner = {u}, kept = 1}");
  ASSERT_TRUE(tree && tree->isIntactTable());
  ASSERT_TRUE(named(*tree, "inner"));
  EXPECT_EQ(named(*tree, "inner")->table, nullptr);
  EXPECT_EQ(named(*tree, "kept")->number, 1);
}

TEST_F(LuaTree, StringsAreCopiedUpToTheirFirstNul) {
  auto tree = treeOf("return 'ab\\0cd'");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->string, "ab");
}

// Only the inner occurrence of t is refused. The root copy stays intact and keeps v.
TEST_F(LuaTree, CycleFailsTheInnerOccurrenceOnly) {
  auto tree = treeOf("local t = {v = 1} t.again = t return t");
  ASSERT_TRUE(tree && tree->isIntactTable());
  const LuaTreeNode* again = named(*tree, "again");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->kind, LuaTreeKind::Table);
  EXPECT_EQ(again->table, nullptr);
}

// Reaching the same table twice is not a cycle, so both list items copy intact.
TEST_F(LuaTree, SharedTablesAreNotCycles) {
  auto tree = treeOf("local s = {1} return {s, s}");
  ASSERT_TRUE(tree && tree->isIntactTable());
  EXPECT_TRUE(tree->table->items[0]->isIntactTable());
  EXPECT_TRUE(tree->table->items[1]->isIntactTable());
}

// The budget is 1 MiB.
TEST_F(LuaTree, CopyThatWouldOutgrowItsBudgetIsNothing) {
  LuaReplyLimits limits;
  limits.maxTreeBytes = 1 << 20;
  bool overBudget = false;
  // 2^40 paths through 40 tables.
  EXPECT_EQ(treeOf("local t = {'x'} for i = 1, 40 do t = {t, t} end return {t}", limits, &overBudget), nullptr);
  EXPECT_TRUE(overBudget);
  // Set to true beforehand to prove the copy writes false when the budget holds, rather than
  // leaving the flag alone.
  overBudget = true;
  EXPECT_NE(treeOf("return {'x', {'y'}}", limits, &overBudget), nullptr);
  EXPECT_FALSE(overBudget);
}

}  // namespace

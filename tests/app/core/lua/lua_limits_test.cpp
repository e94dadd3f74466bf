// A reply chunk runs under limits: it cannot spin, eat the heap or blow up into a copy
// larger than the process can hold.
#include <gtest/gtest.h>

#include <chrono>

#include "app/core/lua/lua_reply_decoder.h"
#include "app/core/lua/lua_tree.h"
#include "tests/app/core/lua/lua_chunks.h"

using lua_chunks::bytesOf;

namespace {

// Runs the source through both decode paths with default limits, expects both to fail and returns
// the reason. It starts at None, so a failure path that forgets to set it shows up as None.
LuaReplyFailure failureOf(const std::string& source) {
  LuaReplyFailure failure = LuaReplyFailure::None;
  platform::Bytes body = bytesOf(source);
  auto tree = decode_lua_response(body.data(), body.size(), "data", LuaReplyLimits{}, &failure);
  EXPECT_EQ(tree, nullptr);
  EXPECT_FALSE(decodeLuaReply(body).has_value());
  return failure;
}

TEST(LuaLimits, EndlessLoopStopsPromptly) {
  auto start = std::chrono::steady_clock::now();
  // Both an endless loop and endless tail calls must hit the instruction limit, and within five
  // seconds of wall time.
  EXPECT_EQ(failureOf("data = {} while true do end"), LuaReplyFailure::InstructionLimit);
  EXPECT_EQ(failureOf("local function f() return f() end data = {f()}"), LuaReplyFailure::InstructionLimit);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(LuaLimits, HeapBombsStopAtTheCap) {
  // A doubling string and ten million small tables must each stop at the memory cap rather than
  // grow the heap without bound.
  EXPECT_EQ(failureOf("local s = 'x' while true do s = s .. s end"), LuaReplyFailure::MemoryLimit);
  EXPECT_EQ(failureOf("local t = {} for i = 1, 1e7 do t[i] = {i} end data = t"), LuaReplyFailure::MemoryLimit);
}

TEST(LuaLimits, CopyBombsFailTheDecode) {
  // A 16 MiB string named 100 times, and 2^60 paths through 60 shared tables.
  EXPECT_EQ(failureOf("local s = 'x' for i = 1, 24 do s = s .. s end data = {} for i = 1, 100 do data['k' .. i] = s end"),
            LuaReplyFailure::TreeLimit);
  // Each round doubles the paths through shared tables, so copying 60 levels would make 2^60
  // leaves; the tree limit must refuse it first.
  EXPECT_EQ(failureOf("local t = {'x'} for i = 1, 60 do t = {t, t} end data = {t = t}"), LuaReplyFailure::TreeLimit);
}

TEST(LuaLimits, EachFailureIsNamed) {
  EXPECT_EQ(failureOf("data = {"), LuaReplyFailure::Load);
  EXPECT_EQ(failureOf("data = {} nothing()"), LuaReplyFailure::Run);
  // Starting from Run shows that a successful decode overwrites the reason with None.
  LuaReplyFailure failure = LuaReplyFailure::Run;
  platform::Bytes body = bytesOf("data = 1");
  auto tree = decode_lua_response(body.data(), body.size(), "data", LuaReplyLimits{}, &failure);
  ASSERT_NE(tree, nullptr);
  // A `data` that is not a table still decodes, here as a number.
  EXPECT_EQ(tree->kind, LuaTreeKind::Number);
  EXPECT_EQ(failure, LuaReplyFailure::None);
}

}  // namespace

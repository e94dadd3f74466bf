// Precompiled reply chunks: what this build's compiler writes is taken and decodes as its
// source does; crafted code that the stock loader would take, and that would reach memory
// outside Lua's values when run, is refused before it loads.
#include <gtest/gtest.h>

#include "app/core/lua/lua_bytecode_verifier.h"
#include "app/core/lua/lua_reply_decoder.h"
#include "tests/app/core/lua/lua_chunks.h"

using namespace lua_chunks;

namespace {

std::string longList(int items) {
  std::string source = "data = {l = {";
  for (int i = 1; i <= items; ++i) source += std::to_string(i) + ",";
  return source + "}}";
}

const char* const kCompiledSources[] = {
    R"(data = {responseCode = "00", errMessage = "", merchantName = "测试商户", balance = 12345, ok = true})",
    "local rows = {} for i = 1, 30 do rows[i] = {id = i, name = 'r' .. i, even = i % 2 == 0} end data = {rows = rows}",
    "local fs = {} for i = 1, 3 do fs[i] = function() return i end end data = {a = fs[2]()}",
    "local function it(s, c) if c < s then return c + 1 end end "
    "local out = {} for v in it, 4, 0 do out[#out + 1] = v end data = {out = out}",
    "local n, out = 0, {} while true do n = n + 1 if n > 5 then break end out[n] = n end data = {out = out}",
    "local n = 0 repeat local k = n n = n + 1 local f = function() return k end until f() >= 3 data = {n = n}",
    "local function pack(...) return {...} end data = {l = pack(1, 'b', 3)}",
    "local t = {x = 1} function t:get(k) return self[k] end data = {v = t:get('x'), w = {t:get('x'), t.x and 'y' or 'n'}}",
    "local a, b = 1, nil data = {l = {a and 'A' or 'B', b or 'C', not b, #'abc', 2 ^ 3, 7 % 3, -a, 'x' .. 1 .. 'y'}}",
    "local up = 5 local function f() up = up + 1 return up end data = {l = {f(), f(), {f()}}}",
    "for i = 1, 2 do for j = 1, 2 do local t = {i, j} data = {l = t} end end",
    "local t = {1, 2, 3} local f = function() return t end data = {l = f()}",
};

TEST(LuaPrecompiled, CompiledChunksDecodeAsTheirSource) {
  std::vector<std::string> sources(std::begin(kCompiledSources), std::end(kCompiledSources));
  sources.push_back(longList(60));     // several list stores
  sources.push_back(longList(30000));  // a list store whose batch number needs its own word
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 100));
    platform::Bytes chunk = compile(source);
    ASSERT_FALSE(chunk.empty());
    EXPECT_TRUE(verifyPrecompiledChunk(chunk.data(), chunk.size()));
    auto fromSource = decodeLuaReply(bytesOf(source));
    auto fromChunk = decodeLuaReply(chunk);
    ASSERT_TRUE(fromSource.has_value());
    ASSERT_TRUE(fromChunk.has_value());
    EXPECT_EQ(sortedKeys(*fromChunk), sortedKeys(*fromSource));
  }
}

TEST(LuaPrecompiled, MalformedContainersAreRefused) {
  platform::Bytes chunk = compile("data = {a = 1, b = {'x'}}");
  ASSERT_TRUE(decodeLuaReply(chunk).has_value());
  for (size_t length = 0; length < chunk.size(); ++length) {
    platform::Bytes cut(chunk.begin(), chunk.begin() + length);
    EXPECT_FALSE(decodeLuaReply(cut).has_value()) << "cut at " << length;
  }
  platform::Bytes trailing = chunk;
  trailing.push_back(0);
  EXPECT_FALSE(decodeLuaReply(trailing).has_value());
  platform::Bytes otherNumberSize = chunk;
  otherNumberSize[10] = 4;  // a chunk written for single-precision numbers
  EXPECT_FALSE(decodeLuaReply(otherNumberSize).has_value());
}

// Each case edits real compiled code so that an instruction which trusts a register's type
// meets a value of another type. The stock loader's own check takes all of them.
struct CraftedCase {
  const char* name;
  const char* source;
  void (*edit)(MainCode& code);
};

const CraftedCase kCraftedCases[] = {
    {"loop step reached without the loop's preparation", "for i = 1, 2 do local x = i end",
     [](MainCode& code) {
       size_t prep = code.find(kForPrep);
       code.set(0, abc(kNewTable, 0, 0, 0));  // the loop's start is now a table
       code.set(prep, asbx(kJmp, 0, sbxOf(code.at(prep))));
     }},
    {"list store into a number", "local t = {1, 2, 3}",
     [](MainCode& code) { code.set(code.find(kNewTable), abc(kLoadK, 0, 0, 0)); }},
    {"list store into a register a closure can change",
     "local t = {1, 2} local f = function() t = 5 end f() local y = 1",
     [](MainCode& code) { code.set(code.size() - 2, abc(kSetList, 0, 2, 1)); }},
};

TEST(LuaPrecompiled, CodeThatWouldConfuseTypesIsRefused) {
  for (const CraftedCase& c : kCraftedCases) {
    SCOPED_TRACE(c.name);
    platform::Bytes chunk = compile(c.source);
    ASSERT_TRUE(verifyPrecompiledChunk(chunk.data(), chunk.size()));
    MainCode code(chunk);
    c.edit(code);
    EXPECT_TRUE(stockLoaderAccepts(chunk));
    EXPECT_FALSE(verifyPrecompiledChunk(chunk.data(), chunk.size()));
    EXPECT_FALSE(decodeLuaReply(chunk).has_value());
  }
}

}  // namespace

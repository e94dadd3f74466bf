// What the models receive for a reply body: the edge cases of the Lua reply format.
#include "app/core/lua/lua_reply_decoder.h"

#include <gtest/gtest.h>

#include <cctype>

#include "tests/app/core/lua/lua_chunks.h"

using lua_chunks::bytesOf;
using lua_chunks::sortedKeys;

namespace {

// One parameterized case. The name also becomes the gtest case name once every non-alphanumeric
// character is replaced with '_'.
struct ReplyCase {
  const char* name;
  const char* body;
  const char* expected;  // JSON of the decoded dictionary; nullptr when the reply fails
};

// Expected replies are compared through sortedKeys, so the key order written here does not matter.
// These cases fix several rules. A failing nested table is dropped from its parent while its
// siblings remain, and a failing root fails the whole reply. Numbers become whole-number strings
// rounded half to even: 0.5 gives "0", 2.5 gives "2", 3.5 gives "4", 0.6 gives "1" and -0.3 gives
// "-0".
const ReplyCase kReplyCases[] = {
    {"nested list of tables",
     R"(data = {responseCode = "00", rows = {{a = 1}, {a = true}}})",
     R"({"responseCode": "00", "rows": [{"a": "1"}, {"a": "true"}]})"},
    {"root with only a positional part reads as a dictionary", "data = {1.5}", "{}"},
    {"empty table is an empty dictionary", "data = {e = {}}", R"({"e": {}})"},
    {"key 0 fails its table", "data = {z = {[0] = 1}, ok = 'y'}", R"({"ok": "y"})"},
    {"digit string key beyond the length fails its table", R"(data = {z = {["7"] = 1}, ok = 'y'})", R"({"ok": "y"})"},
    {"positional key past the length fails its table", "data = {z = {1, 2, [4] = 4}, ok = 'y'}", R"({"ok": "y"})"},
    {"negative and fractional positions fail their table", "data = {n = {1, [-1] = 2}, f = {1, [0.5] = 2}}", "{}"},
    {"strings that read as numbers are positional keys",
     "data = {a = {['0x1'] = 1}, b = {nan = 1}, c = {inf = 1}, d = {[' 1'] = 1}, e = {info = 1}, f = {n1 = 1}}",
     R"({"e": {"info": "1"}, "f": {"n1": "1"}})"},
    {"array drops its named keys", "data = {l = {'a', 'b', k = 'v'}}", R"({"l": ["a", "b"]})"},
    {"function values are left out", "data = {f = function() end, b = false}", R"({"b": "false"})"},
    {"a digit string repeating a position is one positional key too many",
     R"(data = {l = {'a', 'b', ["2"] = 'c'}})", "{}"},
    {"big and fractional numbers", "data = {big = 20000000000, half = 0.5}", R"({"big": "20000000000", "half": "0"})"},
    {"half to even and negative zero", "data = {a = 2.5, b = 3.5, c = 0.6, d = -0.3}",
     R"({"a": "2", "b": "4", "c": "1", "d": "-0"})"},
    {"array closes up over values that map to nothing", "data = {l = {'a', function() end, 'c', {[0] = 1}, 'e'}}",
     R"({"l": ["a", "c", "e"]})"},
    {"nested array of arrays", "data = {m = {{1, 2}, {}, {x = 'y'}}}", R"({"m": [["1", "2"], {}, {"x": "y"}]})"},
    {"key cut at its first NUL", "data = {['k\\0tail'] = 'v\\0tail'}", R"({"k": "v"})"},
    {"Chinese text", "data = {errMessage = '交易成功'}", R"({"errMessage": "交易成功"})"},
    {"invalid UTF-8 is skipped, never inserted empty", "data = {good = 'ok', bad = '\\255', ['\\254'] = 'x', l = {'a', '\\192\\128', 'b'}}",
     R"({"good": "ok", "l": ["a", "b"]})"},
    {"boolean and number keys are ignored or positional", "data = {[true] = 'x', k = 'v'}", R"({"k": "v"})"},
    {"data = {} is an empty reply", "data = {}", "{}"},
    {"the chunk may compute its reply", "local t = {} for i = 1, 3 do t[i] = i * 2 end data = {l = t, s = 'a' .. 'b'}",
     R"({"l": ["2", "4", "6"], "s": "ab"})"},
    // Failures
    {"not Lua", "<html>502 Bad Gateway</html>", nullptr},
    {"empty body", "", nullptr},
    {"syntax error", "data = {", nullptr},
    {"run-time error", "data = {} error_here()", nullptr},
    {"no library is open", "data = {a = string.format('%d', 1)}", nullptr},
    {"data not set", "x = {}", nullptr},
    {"data not a table", "data = 'text'", nullptr},
    {"root table failed", "data = {[0] = 1}", nullptr},
};

// A parameterized fixture with no state of its own. Each kReplyCases entry runs DecodeAsExpected
// once.
class ReplyCases : public ::testing::TestWithParam<ReplyCase> {};

// Both entry points decode the same body. decodeResponse must yield an object even where
// decodeLuaReply yields nothing.
TEST_P(ReplyCases, DecodeAsExpected) {
  const ReplyCase& c = GetParam();
  std::optional<platform::Value> reply = decodeLuaReply(bytesOf(c.body));
  platform::Value response = decodeResponse(bytesOf(c.body));
  ASSERT_TRUE(response.is_object());
  if (c.expected == nullptr) {
    // The streamed message is evaluated only when the expectation fails, that is, only when reply
    // holds a value. The dereference therefore never touches an empty optional.
    EXPECT_FALSE(reply.has_value()) << reply->dump();
    // On failure decodeResponse gives an empty object rather than a partial one.
    EXPECT_TRUE(response.empty()) << response.dump();
    return;
  }
  ASSERT_TRUE(reply.has_value());
  ASSERT_TRUE(reply->is_object());
  platform::Value expected = platform::Value::parse(c.expected);
  EXPECT_EQ(sortedKeys(*reply), sortedKeys(expected));
  EXPECT_EQ(sortedKeys(response), sortedKeys(expected));
}

// gtest names accept only letters, digits and '_'. Every other byte, including each byte of a
// multibyte character, becomes '_'.
INSTANTIATE_TEST_SUITE_P(LuaReply, ReplyCases, ::testing::ValuesIn(kReplyCases),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

// data.self points back at the root and data.list[2] points at its own list. Both self-references
// are dropped while "a" and list[1] survive.
TEST(LuaReply, TableThatContainsItselfKeepsItsOtherFields) {
  auto reply = decodeLuaReply(bytesOf("data = {a = 1, list = {'x'}} data.self = data data.list[2] = data.list"));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(sortedKeys(*reply), sortedKeys(platform::Value::parse(R"({"a": "1", "list": ["x"]})")));
}

// Each loop step hangs a new table {v = i} under the previous one's "child", so the child at depth
// k carries v = k. The decoder keeps 200 levels: the root plus 199 children. The deepest kept
// child is therefore the one with v = 199, and its own child is cut.
TEST(LuaReply, NestingDeeperThanTheLimitIsCutThere) {
  auto reply = decodeLuaReply(bytesOf(
      "local t = {} data = t for i = 1, 1000 do local n = {v = i} t.child = n t = n end"));
  ASSERT_TRUE(reply.has_value());
  int levels = 0;
  const platform::Value* at = &*reply;
  while (at->contains("child")) {
    at = &(*at)["child"];
    ++levels;
  }
  EXPECT_EQ(levels, 199);  // the root and 199 tables below it: 200 levels
  EXPECT_EQ(at->value("v", ""), "199");
}

// The same table appears three times. Each occurrence is copied in full instead of being treated
// as a cycle.
TEST(LuaReply, SharedSubtablesAreCopiedAtEachUse) {
  auto reply = decodeLuaReply(bytesOf("local row = {n = 1} data = {rows = {row, row, row}}"));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ((*reply)["rows"].size(), 3u);
  EXPECT_EQ((*reply)["rows"][2]["n"], "1");
}

}  // namespace

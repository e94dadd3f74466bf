// Reply chunks must reach the app's Lua loader intact, whatever bytes the values hold.
#include <gtest/gtest.h>

#include "sim/gateway/lua_reply.h"
#include "tests/sim/gateway/lua_data.h"

namespace {

using platform::Value;

std::string everyByte() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  return bytes;
}

// Values compared key by key, printed so that bytes outside UTF-8 do not stop the report.
void expectSameData(const Value& actual, const Value& expected) {
  ASSERT_TRUE(actual.is_object());
  EXPECT_EQ(actual.size(), expected.size());
  for (const auto& [key, value] : expected.items()) {
    EXPECT_TRUE(actual.contains(key) && actual[key] == value)
        << key << ": " << (actual.contains(key) ? actual[key].dump(-1, ' ', true, Value::error_handler_t::replace) : "absent")
        << " instead of " << value.dump(-1, ' ', true, Value::error_handler_t::replace);
  }
}

Value sample() {
  return Value{{"responseCode", "00"},
               {"name", "张三"},
               {"tricky", std::string("a\"b\\c\nd\re\0f]]g[[h'\x7f", 20)},
               {"digitsAfterEscape", std::string("\x01" "23", 3)},
               {"end", "reserved word as key"},
               {"a-b", "key that is no identifier"},
               {"1x", "key starting with a digit"},
               {"count", 20000000000},
               {"negative", -1},
               {"half", 0.5},
               {"yes", true},
               {"list", Value::array({Value{{"a", 1}}, Value{{"a", true}}})},
               {"empty", Value::object()},
               {"bytes", everyByte()}};
}

TEST(LuaReply, SourceAndBytecodeGiveBackEveryValue) {
  const Value data = sample();
  const std::string source = sim::luaReplySource(data);
  auto fromSource = gateway_test::runReplyChunk(source);
  ASSERT_TRUE(fromSource) << source;
  expectSameData(*fromSource, data);

  auto chunk = sim::luaCompile(source);
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->at(0), '\x1b');  // the loader tells compiled chunks by this byte
  auto fromBytecode = gateway_test::runReplyChunk(*chunk);
  ASSERT_TRUE(fromBytecode);
  expectSameData(*fromBytecode, data);
}

TEST(LuaReply, QuotedStringsRoundTripArbitraryBytes) {
  // Each byte value next to digits, so a short numeric escape would swallow them.
  for (int c = 0; c < 256; ++c) {
    const std::string text = std::string(1, static_cast<char>(c)) + "123" + static_cast<char>(c);
    auto back = gateway_test::runReplyChunk("data = { s = " + sim::luaQuoted(text) + " }");
    ASSERT_TRUE(back) << c;
    EXPECT_TRUE((*back)["s"] == text) << c;
  }
}

TEST(LuaReply, SourceThatDoesNotCompileIsRefused) {
  EXPECT_FALSE(sim::luaCompile("data = { responseCode = "));
}

}  // namespace

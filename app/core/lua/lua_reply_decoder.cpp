/*
 * Runs a reply body as Lua with default limits, copies its global "data" into a tree, and turns
 * that table into a dictionary; decodeResponse turns any failure into an empty object.
 */
#include "app/core/lua/lua_reply_decoder.h"

#include "app/core/lua/lua_reply_dictionary.h"
#include "app/core/lua/lua_tree.h"

std::optional<platform::Value> decodeLuaReply(const platform::Bytes& bytes) {
  std::unique_ptr<LuaTreeNode> tree = decode_lua_response(bytes.data(), bytes.size(), "data");
  // A failed table (a cycle, too deep, or a bad positional key) is a table node with no contents,
  // so it counts as a failure here.
  if (!tree || !tree->isIntactTable()) return std::nullopt;
  platform::Value reply = platform::Value::object();
  vlData2Dic(tree.get(), reply);
  return reply;
}

platform::Value decodeResponse(const platform::Bytes& bytes) {
  std::optional<platform::Value> reply = decodeLuaReply(bytes);
  return reply ? std::move(*reply) : platform::Value::object();
}

#include "app/core/lua/lua_reply_dictionary.h"

#include <charconv>
#include <tuple>

#include "app/core/lua/lua_tree.h"
#include "platform/foundation/utf8.h"

namespace {

// printf's "%.0f": rounded to a whole number (half to even), no decimals, "-0" kept.
platform::Value wholeNumberText(double number) {
  char text[400];  // the longest double written out in full has 309 digits
  auto [end, error] = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, 0);
  return platform::Value(std::string(text, error == std::errc{} ? end : text));
}

// Puts what the node maps to in `slot`; false when it maps to nothing.
bool fill(const LuaTreeNode& node, platform::Value& slot) {
  switch (node.kind) {
    case LuaTreeKind::Boolean:
      slot = node.boolean ? "true" : "false";
      return true;
    case LuaTreeKind::Number:
      slot = wholeNumberText(node.number);
      return true;
    case LuaTreeKind::String:
      if (!platform::utf8::isWellFormed(node.string)) return false;
      slot = node.string;
      return true;
    case LuaTreeKind::Table:
      if (!node.table) return false;
      if (node.table->itemCount < 1) {
        slot = platform::Value::object();
        vlData2Dic(&node, slot);
      } else {
        slot = platform::Value::array();
        vlData2Array(&node, slot);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

void vlData2Dic(const LuaTreeNode* node, platform::Value& result) {
  if (!node || !node->isIntactTable()) return;
  if (!result.is_object()) result = platform::Value::object();
  auto& entries = result.get_ref<platform::Value::object_t&>();
  // The tree's keys are unique, so a dictionary that starts empty can take each entry
  // without looking it up (the ordered object's lookup is a linear scan).
  if (entries.empty()) {
    entries.reserve(node->table->named.size());
    for (const LuaTreeNamedEntry& entry : node->table->named) {
      if (!entry.value || !platform::utf8::isWellFormed(entry.key)) continue;
      entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(entry.key), std::forward_as_tuple());
      if (!fill(*entry.value, entries.back().second)) entries.pop_back();
    }
    return;
  }
  for (const LuaTreeNamedEntry& entry : node->table->named) {
    if (!entry.value || !platform::utf8::isWellFormed(entry.key)) continue;
    platform::Value value;
    if (fill(*entry.value, value)) result[entry.key] = std::move(value);
  }
}

void vlData2Array(const LuaTreeNode* node, platform::Value& result) {
  if (!node || !node->isIntactTable()) return;
  if (!result.is_array()) result = platform::Value::array();
  auto& elements = result.get_ref<platform::Value::array_t&>();
  elements.reserve(elements.size() + node->table->items.size());
  for (const auto& item : node->table->items) {
    if (!item) continue;
    elements.emplace_back();
    if (!fill(*item, elements.back())) elements.pop_back();
  }
}

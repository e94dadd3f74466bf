#pragma once
// Turns a reply's tree into the dictionaries, arrays and texts that the models read: every
// number and boolean arrives as text.
#include "platform/foundation/value.h"

struct LuaTreeNode;

// Fills the dictionary from the named entries of an intact table node (positional items are
// not looked at). Entries that map to nothing, or whose key or text is not valid UTF-8, are
// left out.
void vlData2Dic(const LuaTreeNode* node, platform::Value& result);

// Appends one element per positional slot of an intact table node, in order; empty slots and
// values that map to nothing are skipped, so later elements move forward.
void vlData2Array(const LuaTreeNode* node, platform::Value& result);

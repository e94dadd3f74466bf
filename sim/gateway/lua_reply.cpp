/*
 * Turns reply data into Lua source of the form "data = {...}" for the app's loader, and can
 * precompile that source to bytecode. write walks the value recursively, quoting strings through
 * luaQuoted and choosing bare or bracketed keys through isIdentifier. luaCompile loads the text in
 * a fresh Lua state and dumps the resulting function.
 */
#include "sim/gateway/lua_reply.h"

#include <cctype>
#include <cmath>
#include <cstdio>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace sim {
namespace {

// A key is written bare only when it is a Lua name: letters, digits and underscores, not starting
// with a digit, and not a reserved word. So "end" and "user-id" become ["end"] and ["user-id"].
bool isIdentifier(const std::string& key) {
  static const char* const kReserved[] = {
      "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
      "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};
  if (key.empty() || std::isdigit(static_cast<unsigned char>(key[0]))) return false;
  for (char c : key) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  for (const char* word : kReserved) {
    if (key == word) return false;
  }
  return true;
}

// Lua has no literal for NaN or infinity, so they are written as expressions that evaluate to
// them; %.17g keeps enough digits for a double to read back to the same value.
std::string number(double value) {
  if (std::isnan(value)) return "(0/0)";
  if (std::isinf(value)) return value > 0 ? "(1/0)" : "(-1/0)";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

void write(const platform::Value& value, std::string& out) {
  using Type = platform::Value::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      out += "nil";
      return;
    case Type::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Type::number_integer:
      out += std::to_string(value.get<int64_t>());
      return;
    case Type::number_unsigned:
      out += std::to_string(value.get<uint64_t>());
      return;
    case Type::number_float:
      out += number(value.get<double>());
      return;
    case Type::string:
      out += luaQuoted(value.get_ref<const std::string&>());
      return;
    case Type::binary: {
      const auto& bytes = value.get_binary();
      out += luaQuoted(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      return;
    }
    case Type::array: {
      out += "{";
      bool first = true;
      for (const auto& item : value) {
        out += first ? " " : ", ";
        first = false;
        write(item, out);
      }
      // An empty array or object becomes "{}", and a filled one "{ a, b }"; arrays carry no keys,
      // so Lua numbers their items from 1.
      out += first ? "}" : " }";
      return;
    }
    case Type::object: {
      out += "{";
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        out += first ? " " : ", ";
        first = false;
        if (isIdentifier(key)) {
          out += key;
        } else {
          out += "[" + luaQuoted(key) + "]";
        }
        out += " = ";
        write(item, out);
      }
      out += first ? "}" : " }";
      return;
    }
  }
}

// As a lua_Writer, returning 0 tells lua_dump that the part was taken; a nonzero return would stop
// the dump.
int appendChunk(lua_State*, const void* part, size_t size, void* target) {
  static_cast<std::string*>(target)->append(static_cast<const char*>(part), size);
  return 0;
}

}  // namespace

std::string luaQuoted(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Bytes of 0x80 and above stay raw so Chinese text reads as it is; control bytes
        // take the three-digit form, which no following digit can extend.
        if (c < 0x20 || c == 0x7f) {
          char escaped[5];
          // For example, byte 0x01 before the digit '5' becomes \0015, which Lua reads as byte 1
          // followed by '5'.
          std::snprintf(escaped, sizeof escaped, "\\%03u", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += "\"";
  return out;
}

std::string luaExpression(const platform::Value& value) {
  std::string out;
  write(value, out);
  return out;
}

std::string luaReplySource(const platform::Value& data) { return "data = " + luaExpression(data) + "\n"; }

std::optional<std::string> luaCompile(std::string_view source) {
  lua_State* state = luaL_newstate();
  if (state == nullptr) return std::nullopt;
  std::optional<std::string> chunk;
  // A load or dump failure leaves chunk empty, and render then sends the source text instead;
  // lua_close frees the state either way.
  if (luaL_loadbuffer(state, source.data(), source.size(), "=reply") == 0) {
    std::string bytes;
    if (lua_dump(state, appendChunk, &bytes) == 0) chunk = std::move(bytes);
  }
  lua_close(state);
  return chunk;
}

}  // namespace sim

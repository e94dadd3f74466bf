/*
 * Reads typed values out of untyped dictionaries and texts.
 */
#include "app/core/util/reply_text.h"

#include <cstdlib>

namespace reply {

std::optional<std::string> text(const platform::Value& dict, const std::string& key) {
  if (!dict.is_object()) return std::nullopt;
  auto it = dict.find(key);
  if (it == dict.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

long long leadingInteger(const std::string& text) {
  // Base-10 strtoll skips leading white space, takes a sign and stops at the first non-digit, so
  // "42abc" gives 42.
  return std::strtoll(text.c_str(), nullptr, 10);
}

}  // namespace reply

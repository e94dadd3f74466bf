/*
 * Finds headers by case-insensitive name, returning the first match, and reads logged fields back
 * for tests.
 */
#include "sim/gateway/http_exchange.h"

#include <strings.h>

namespace sim {
namespace {

// Lengths are compared first, so strncasecmp never reads past the shorter name.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> ReceivedRequest::header(std::string_view name) const {
  return findHeader(headers, name);
}

// Only string values count; a field stored as any other type reads as missing.
std::optional<std::string> ReceivedRequest::field(std::string_view name) const {
  auto it = fields.find(std::string(name));
  if (it == fields.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace sim

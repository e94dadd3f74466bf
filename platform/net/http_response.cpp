/*
 * Looks up response header fields by case-insensitive name over the ordered list the server sent,
 * joining repeated fields with ", ".
 */
#include "platform/net/http_response.h"

#include <strings.h>

namespace platform {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  // The size check comes first, so strncasecmp compares equal lengths only; e.g. "Set-Cookie"
  // matches "set-cookie", but "Set-Cookie2" does not.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

HttpResponse::HttpResponse(std::string url, int statusCode, HttpHeaderFields headerFields)
    : url_(std::move(url)), statusCode_(statusCode), headerFields_(std::move(headerFields)) {}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  std::optional<std::string> value;
  for (const auto& [fieldName, fieldValue] : headerFields_) {
    if (!sameName(fieldName, name)) continue;
    if (value)
      *value += ", " + fieldValue;
    else
      value = fieldValue;
  }
  return value;
}

std::map<std::string, std::string> HttpResponse::allHeaderFields() const {
  std::map<std::string, std::string> fields;
  for (const auto& [name, value] : headerFields_) {
    // A linear scan is used because std::map compares keys with case; e.g. "Vary: a" followed by
    // "vary: b" becomes one entry, "Vary" with "a, b".
    auto same = fields.begin();
    while (same != fields.end() && !sameName(same->first, name)) ++same;
    if (same == fields.end())
      fields.emplace(name, value);
    else
      same->second += ", " + value;
  }
  return fields;
}

}  // namespace platform

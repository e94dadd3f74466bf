#pragma once
// Request bodies and URLs, built the same way for every request.
#include <optional>
#include <string>

#include "platform/net/http_client.h"

namespace platform::net {

// name=value pairs joined by '&', in order; names and values percent-encoded except RFC 3986
// unreserved characters (so a space is %20 and '+' is %2B).
std::string urlEncodedForm(const FormFields& fields);

struct ResolvedUrl {
  std::string url;
  std::string host;  // IP literals without brackets
};
// `path` resolved against `baseUrl` as a relative reference; the base is treated as a folder
// ("https://gw/api" and "https://gw/api/" both give "https://gw/api/x.do" for "x.do").
std::optional<ResolvedUrl> resolveUrl(const std::string& baseUrl, const std::string& path);

}  // namespace platform::net

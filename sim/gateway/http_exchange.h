#pragma once
// One HTTP exchange as the gateway's logic sees it, free of the server library.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/clock.h"
#include "sim/gateway/gateway_types.h"

namespace sim {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to case, as HTTP has them.
std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name);

struct IncomingRequest {
  std::string action;  // the last path segment under the base path
  HeaderList headers;
  std::vector<std::pair<std::string, std::string>> fields;  // form fields, in body order
  std::vector<UploadedFile> files;                          // multipart parts with a file name
};

struct OutgoingReply {
  int status = 200;
  HeaderList headers;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  // Held back this long before it goes out (an injected delay).
  std::optional<platform::Clock::duration> delay;
};

}  // namespace sim

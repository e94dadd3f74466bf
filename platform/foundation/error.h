#pragma once
// An error value: a domain, a code within it and a dictionary of details. Errors cross
// subsystem boundaries as these values (posted with notifications, handed to completions).
#include <cstdint>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

struct Error {
  std::string domain;
  int64_t code = 0;
  Value userInfo = Value::object();

  // "Error Domain=<domain> Code=<code> UserInfo=<details>", for logs.
  std::string description() const {
    // Replacing bad UTF-8 keeps a log line from throwing on details that came from outside.
    return "Error Domain=" + domain + " Code=" + std::to_string(code) +
           " UserInfo=" + userInfo.dump(-1, ' ', false, Value::error_handler_t::replace);
  }
  // The error as a dictionary, for result dictionaries that carry it.
  Value toValue() const { return Value{{"domain", domain}, {"code", code}, {"userInfo", userInfo}}; }

  friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace platform

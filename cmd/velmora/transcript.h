#pragma once
// A readable transcript of the app's road: steps, requests as the gateway received them,
// replies as the app decoded them, and the session state.
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace sim {
struct ReceivedRequest;
}

namespace transcript {

void heading(const std::string& text);
void line(const std::string& text);
void keyValue(const std::string& key, const std::string& value);
// The request the gateway saw: headers, then each field as sent and, when encrypted, as read.
void request(const sim::ReceivedRequest& request);
// The reply dictionary the completion block received.
void reply(bool succ, const platform::Value& dict, const std::optional<std::string>& errorMessage);

}  // namespace transcript
